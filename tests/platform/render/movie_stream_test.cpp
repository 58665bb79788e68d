// Movies read from their file as they play: the Ogg packets put together
// again from any page a seek starts at, the key frame index held within its
// bound, and a movie padded to a large file costing what it holds.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <filesystem>
#include <map>
#include <string>

#include "counting_movie_source.h"
#include "platform/files/file_stream.h"
#include "platform/ogg/restart_index.h"
#include "platform/movie/movie_player.h"
#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/ogg_page_reader.h"
#include "platform/movie/theora_stream.h"
#include "platform/time/clock.h"
#include "temp_folder.h"
#include "test_images.h"
#include "theora_fixture.h"

namespace platform {
namespace {

using render_testing::Bytes;

// --- Packets from pages ---------------------------------------------------

// Packet i of the test stream: its length, and bytes that tell it apart.
Bytes TestPacket(size_t index, size_t length) {
  Bytes packet(length);
  for (size_t i = 0; i < length; ++i) packet[i] = static_cast<uint8_t>(index * 31 + i * 7);
  return packet;
}

// An Ogg file of `lengths` as packets of stream 1, with a stream 2 of small
// packets between its pages; pages of about 4 KiB, so long packets span many.
Bytes OggFile(const std::vector<size_t>& lengths) {
  ogg_stream_state video, other;
  ogg_stream_init(&video, 1);
  ogg_stream_init(&other, 2);
  Bytes file;
  auto append = [&](ogg_page& page) {
    file.insert(file.end(), page.header, page.header + page.header_len);
    file.insert(file.end(), page.body, page.body + page.body_len);
  };
  for (size_t i = 0; i < lengths.size(); ++i) {
    Bytes data = TestPacket(i, lengths[i]);
    ogg_packet packet{};
    packet.packet = data.data();
    packet.bytes = static_cast<long>(data.size());
    packet.b_o_s = i == 0;
    packet.e_o_s = i + 1 == lengths.size();
    packet.packetno = static_cast<ogg_int64_t>(i);
    ogg_stream_packetin(&video, &packet);
    ogg_page page;
    while (ogg_stream_pageout(&video, &page)) append(page);
    Bytes small = TestPacket(1000 + i, 20);
    ogg_packet aside{};
    aside.packet = small.data();
    aside.bytes = 20;
    aside.b_o_s = i == 0;
    aside.packetno = static_cast<ogg_int64_t>(i);
    ogg_stream_packetin(&other, &aside);
    if (i % 3 == 0) {
      while (ogg_stream_flush(&other, &page)) append(page);
    }
  }
  ogg_page page;
  while (ogg_stream_flush(&video, &page)) append(page);
  ogg_stream_clear(&video);
  ogg_stream_clear(&other);
  return file;
}

std::vector<OggPacket> PacketsFrom(MovieSource& source, int64_t offset, int64_t largest, size_t most) {
  OggPageReader reader(source, offset);
  OggPacketAssembler assembler(1, largest);
  std::vector<OggPacket> packets;
  ogg_page page;
  int64_t at = 0;
  while (packets.size() < most && reader.Next(page, at)) {
    assembler.AddPage(page, at);
    OggPacket packet;
    while (assembler.Take(packet)) packets.push_back(std::move(packet));
  }
  return packets;
}

const std::vector<size_t> kLengths = {30, 5000, 0, 70000, 3, 255, 510, 1, 200000, 7, 4096, 12};

TEST(OggPacketAssembler, GivesEveryPacketWholeAndFindsItAgainFromItsPage) {
  const auto source = MovieSourceOfBytes(OggFile(kLengths));
  const std::vector<OggPacket> all = PacketsFrom(*source, 0, 1 << 20, SIZE_MAX);
  ASSERT_EQ(all.size(), kLengths.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].bytes, TestPacket(i, kLengths[i])) << "packet " << i;
    EXPECT_EQ(all[i].length, static_cast<int64_t>(kLengths[i]));
    // Read afresh from the page the packet begins on, it comes again after
    // as many packets as began there before it.
    const size_t ordinal = static_cast<size_t>(all[i].ordinal);
    const auto again = PacketsFrom(*source, all[i].beginPage, 1 << 20, ordinal + 1);
    ASSERT_GT(again.size(), ordinal) << "packet " << i;
    EXPECT_EQ(again[ordinal].bytes, all[i].bytes) << "packet " << i;
    EXPECT_EQ(again[ordinal].beginPage, all[i].beginPage);
  }
}

TEST(OggPacketAssembler, KeepsLengthsAndFirstBytesOnlyPastItsBound) {
  const auto source = MovieSourceOfBytes(OggFile(kLengths));
  const std::vector<OggPacket> all = PacketsFrom(*source, 0, 4096, SIZE_MAX);
  ASSERT_EQ(all.size(), kLengths.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].complete, kLengths[i] <= 4096) << "packet " << i;
    EXPECT_EQ(all[i].bytes.size(), all[i].complete ? kLengths[i] : 0u);
    EXPECT_EQ(all[i].firstByte, kLengths[i] > 0 ? TestPacket(i, 1)[0] : 0);
  }
}

TEST(OggPacketAssembler, DropsOnlyThePacketAMissingPageCuts) {
  Bytes file = OggFile(kLengths);
  const auto source = MovieSourceOfBytes(file);
  const std::vector<OggPacket> all = PacketsFrom(*source, 0, 1 << 20, SIZE_MAX);
  // Cut out the second of the pages of the 200,000-byte packet (of about
  // 64 KiB each).
  const int64_t from = all[8].beginPage;
  OggPageReader reader(*source, from);
  ogg_page page;
  int64_t at = 0, cutAt = 0, cutLength = 0;
  for (int n = 0; n < 2 && reader.Next(page, at);) {
    if (ogg_page_serialno(&page) != 1) continue;
    cutAt = at;
    cutLength = page.header_len + page.body_len;
    ++n;
  }
  file.erase(file.begin() + cutAt, file.begin() + cutAt + cutLength);
  const auto cut = MovieSourceOfBytes(file);
  std::vector<OggPacket> left = PacketsFrom(*cut, 0, 1 << 20, SIZE_MAX);
  ASSERT_EQ(left.size(), kLengths.size() - 1);
  EXPECT_EQ(left[7].bytes, TestPacket(7, kLengths[7]));
  EXPECT_EQ(left[8].bytes, TestPacket(9, kLengths[9]));
}

// --- The key frame index ----------------------------------------------------

TEST(RestartIndex, StaysWithinItsBoundAndAlwaysFindsAStartAtOrBefore) {
  RestartIndex index;
  const int64_t offered = 5 * static_cast<int64_t>(RestartIndex::kMostEntries);
  for (int64_t i = 0; i < offered; ++i) index.Add({i * 3, i * 100, 0});
  EXPECT_LE(index.size(), RestartIndex::kMostEntries);
  EXPECT_GE(index.size(), RestartIndex::kMostEntries / 2);
  EXPECT_EQ(index.AtOrBefore(-1), nullptr);
  ASSERT_NE(index.AtOrBefore(0), nullptr);
  EXPECT_EQ(index.AtOrBefore(0)->frame, 0);
  for (int64_t frame : {int64_t{1}, int64_t{1000}, offered, offered * 3}) {
    const RestartIndex::Entry* start = index.AtOrBefore(frame);
    ASSERT_NE(start, nullptr);
    EXPECT_LE(start->frame, frame);
    EXPECT_LE(frame - start->frame, 3 * 16) << frame;  // thinned by 8 at most, plus the last step
  }
}

// `frames` frames at 10 a second, a key frame at least every fourth, frame i
// in Colour(i).
uint32_t Colour(int i) { return (i * 0x3F1 + 0x102040) & 0xF0F0F0; }
Bytes LongMovie(int frames) {
  render_testing::MovieLayout layout;
  for (int i = 0; i < frames; ++i) layout.frameColours.push_back(Colour(i));
  return render_testing::EncodeTheoraMovie(layout);
}

::testing::AssertionResult ShowsColour(uint32_t pixel, uint32_t rgb) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int got = (pixel >> shift) & 0xFF, want = (rgb >> shift) & 0xFF;
    if (std::abs(got - want) > 8) return ::testing::AssertionFailure() << render_testing::Hex(pixel);
  }
  return ::testing::AssertionSuccess();
}
::testing::AssertionResult ShowsColour(const FrameBuffer& frame, uint32_t rgb) {
  return ShowsColour(frame.pixels[60 * 160 + 80], rgb);
}

// --- Bytes that are no page ---------------------------------------------------

// `movie` with `junk[i]` bytes that are no Ogg page put before its page i
// (0: before the first), for each i given; the offsets of its pages as
// they were.
Bytes WithJunkBeforePages(const Bytes& movie, const std::map<size_t, size_t>& junk) {
  const auto source = MovieSourceOfBytes(movie);
  OggPageReader reader(*source, 0);
  std::vector<int64_t> starts;
  ogg_page page;
  int64_t at = 0;
  while (reader.Next(page, at)) starts.push_back(at);
  starts.push_back(static_cast<int64_t>(movie.size()));
  Bytes out;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    if (auto it = junk.find(i); it != junk.end()) {
      for (size_t n = 0; n < it->second; ++n) out.push_back(static_cast<uint8_t>("junk"[n % 4]));
    }
    out.insert(out.end(), movie.begin() + starts[i], movie.begin() + starts[i + 1]);
  }
  return out;
}

// Junk of one byte, of a few hundred and of more than the reader's chunk,
// before pages early, in the middle and late in the movie.
const std::map<size_t, size_t> kJunkBetweenPages = {{3, 1}, {7, 300}, {11, 70000}, {16, 5}};

// 2000 frames, on some 20 pages.
const Bytes& MovieOfManyPages() {
  static const Bytes movie = LongMovie(2000);
  return movie;
}

TEST(OggPageReader, OffsetsAfterJunkAreThoseOfThePages) {
  const Bytes& clean = MovieOfManyPages();
  std::map<size_t, size_t> junk = kJunkBetweenPages;
  junk[0] = 7;
  const Bytes dirty = WithJunkBeforePages(clean, junk);
  const auto source = MovieSourceOfBytes(dirty);
  OggPageReader reader(*source, 0);
  ogg_page page;
  int64_t at = 0;
  size_t pages = 0;
  while (reader.Next(page, at)) {
    ++pages;
    ASSERT_LE(at + 4, static_cast<int64_t>(dirty.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dirty.data() + at), 4), "OggS") << "page " << pages;
    // A reader started at a page's offset finds that page first.
    OggPageReader again(*source, at);
    ogg_page first;
    int64_t firstAt = -1;
    ASSERT_TRUE(again.Next(first, firstAt));
    EXPECT_EQ(firstAt, at);
    EXPECT_FALSE(again.SkippedAny()) << "page " << pages;
  }
  EXPECT_TRUE(reader.SkippedAny());
  EXPECT_GT(pages, 16u);
}

TEST(TheoraStream, SeeksAfterJunkBeforeAndBetweenPagesLandOnTheirFrames) {
  std::map<size_t, size_t> junk = kJunkBetweenPages;
  junk[0] = 7;
  std::string error;
  auto stream = TheoraStream::Open(WithJunkBeforePages(MovieOfManyPages(), junk), error);
  ASSERT_TRUE(stream) << error;
  ASSERT_EQ(stream->FrameCount(), 2000);
  FrameBuffer frame;
  for (int i : {1999, 3, 1200, 1201, 600, 10, 1800, 2, 1500}) {
    ASSERT_TRUE(stream->DecodeFrame(i, frame)) << i;
    EXPECT_TRUE(ShowsColour(frame, Colour(i))) << "frame " << i;
  }
}

TEST(MoviePlayer, ALoopBackAfterJunkBetweenPagesShowsTheRightFrames) {
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  MoviePlayer player(renderer, clock);
  const int movie = player.Open(WithJunkBeforePages(MovieOfManyPages(), kJunkBetweenPages));
  ASSERT_GT(movie, 0) << player.LastError();
  ASSERT_TRUE(player.Play(movie, true));
  // 10 frames a second: round the loop and on, a frame at a time near the
  // end and the start, then jumps of a few seconds.
  for (int64_t millis : {199000, 199900, 200000, 200100, 200500, 240000, 333300, 399900, 412000}) {
    clock.Advance(millis * 1000 - clock.NowMicros());
    player.Update();
    const int frame = static_cast<int>(millis / 100 % 2000);
    EXPECT_EQ(player.ShownFrame(movie), frame) << millis;
    EXPECT_TRUE(ShowsColour(renderer.PixelsOf(movie).At(80, 60), Colour(frame))) << millis;
  }
}

// --- Movies from a file -------------------------------------------------------

class MovieFileTest : public ::testing::Test {
 protected:
  std::shared_ptr<render_testing::CountingMovieSource> Write(const Bytes& movie, uintmax_t paddedTo = 0) {
    const auto file = folder_.Write("movie.ogv", std::string_view(reinterpret_cast<const char*>(movie.data()), movie.size()));
    if (paddedTo > 0) std::filesystem::resize_file(file, paddedTo);
    return std::make_shared<render_testing::CountingMovieSource>(file);
  }
  testing_support::TempFolder folder_;
};

TEST_F(MovieFileTest, SeeksBackAndFarAheadFromTheKeyFrameBeforeReadingLittle) {
  const Bytes movie = LongMovie(4000);
  const auto source = Write(movie);
  std::string error;
  auto stream = TheoraStream::Open(source, error);
  ASSERT_TRUE(stream) << error;
  ASSERT_EQ(stream->FrameCount(), 4000);
  const int64_t atOpen = source->read.load();
  EXPECT_EQ(atOpen, static_cast<int64_t>(movie.size()));
  FrameBuffer frame;
  for (int i : {0, 1, 3999, 3998, 1500, 1501, 1502, 7, 2001}) {
    const int64_t before = source->read.load();
    ASSERT_TRUE(stream->DecodeFrame(i, frame)) << i;
    EXPECT_TRUE(ShowsColour(frame, Colour(i))) << "frame " << i;
    // A jump reads from the key frame's page on, one chunk or two, never
    // the movie again from its start.
    EXPECT_LE(source->read.load() - before, 2 * 64 * 1024) << "frame " << i;
  }
  EXPECT_GT(static_cast<int64_t>(movie.size()), 2 * 64 * 1024) << "the movie is too short to tell";
  EXPECT_LE(source->largestRead.load(), 64 * 1024);
}

TEST_F(MovieFileTest, AMoviePaddedToAGibibytePlaysReadingOnlyWhatItHolds) {
  const Bytes movie = LongMovie(30);
  const auto source = Write(movie, uintmax_t{1} << 30);
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  MoviePlayer player(renderer, clock);
  const int handle = player.Open(source);
  ASSERT_NE(handle, -1) << player.LastError();
  EXPECT_EQ(player.FrameCount(handle), 30);
  // The padding after the streams' ends is not read: the opening reads the
  // movie and a chunk of the padding, the first frame a chunk again.
  EXPECT_LE(source->read.load(), 2 * (static_cast<int64_t>(movie.size()) + 64 * 1024) + 16);
  ASSERT_TRUE(player.Play(handle, true));
  for (int step = 0; step < 70; ++step) {
    clock.Advance(100000);
    player.Update();
  }
  EXPECT_TRUE(player.IsPlaying(handle));
  EXPECT_LT(source->read.load(), 1 << 20);  // twice round the loop
  EXPECT_LE(source->largestRead.load(), 64 * 1024);
}

}  // namespace
}  // namespace platform
