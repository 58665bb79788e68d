#include "platform/ogg/ogg_page_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/ogg/ogg_checksum.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Bytes in memory, counting what is read of them; reads past `failAt` fail.
class TestBytes final : public OggByteSource {
 public:
  explicit TestBytes(Bytes bytes, int64_t failAt = INT64_MAX) : bytes_(std::move(bytes)), failAt_(failAt) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) override {
    if (offset >= failAt_) return -1;
    bytes = std::clamp<int64_t>(static_cast<int64_t>(bytes_.size()) - offset, 0, bytes);
    if (bytes > 0) std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    read += bytes;
    return bytes;
  }
  int64_t read = 0;

 private:
  Bytes bytes_;
  int64_t failAt_;
};

// A stream of `packets` packets of `length` bytes each, one page each, by libogg's writer.
Bytes OggStream(int packets, int length, int serial = 7) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  Bytes file;
  for (int i = 0; i < packets; ++i) {
    Bytes body(static_cast<size_t>(length), static_cast<uint8_t>(i * 13 + 1));
    ogg_packet packet{};
    packet.packet = body.data();
    packet.bytes = length;
    packet.b_o_s = i == 0;
    packet.e_o_s = i == packets - 1;
    packet.granulepos = i * 100;
    packet.packetno = i;
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) {
      file.insert(file.end(), page.header, page.header + page.header_len);
      file.insert(file.end(), page.body, page.body + page.body_len);
    }
  }
  ogg_stream_clear(&stream);
  return file;
}

// A false page header: "OggS", version 0, a table of 255 segments of 255
// bytes (a page of 65,307 bytes claimed), a checksum that fails.
Bytes FalseCapture() {
  Bytes header(27 + 255, 255);
  const uint8_t start[] = {'O', 'g', 'g', 'S', 0, 0};
  std::copy(std::begin(start), std::end(start), header.begin());
  std::fill(header.begin() + 6, header.begin() + 26, 0x11);
  return header;
}

// Where each page the reader gives starts, up to its end.
std::vector<int64_t> AllPageOffsets(OggPageReader& reader) {
  std::vector<int64_t> offsets;
  ogg_page page;
  int64_t at = 0;
  while (reader.Next(page, at)) offsets.push_back(at);
  return offsets;
}

std::vector<int64_t> PageOffsets(OggByteSource& source, int64_t from = 0) {
  OggPageReader reader(source, from);
  return AllPageOffsets(reader);
}

uint32_t LittleEndian(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// The checksum of a stretch, as a page's checksum is worked out: straight
// through its bytes.
uint32_t Straight(const Bytes& bytes, size_t from, size_t length) {
  return OggChecksumOn(0, bytes.data() + from, length);
}

TEST(OggChecksum, OfAStretchFollowsFromThePrefixesAroundIt) {
  Bytes bytes(70000);
  uint32_t seed = 5;
  for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  const struct {
    size_t from, length;
  } stretches[] = {{0, 0}, {0, 1}, {3, 27}, {1000, 4096}, {17, 65307}, {69999, 1}};
  for (const auto& s : stretches) {
    const uint32_t before = OggChecksumOn(0, bytes.data(), s.from);
    const uint32_t through = OggChecksumOn(before, bytes.data() + s.from, s.length);
    EXPECT_EQ(OggChecksumBetween(before, through, static_cast<int64_t>(s.length)), Straight(bytes, s.from, s.length))
        << s.from << " + " << s.length;
  }
}

TEST(OggChecksum, AProductIsTheSameWithTheCarryLessMultiplyAndWithout) {
  // Bit by bit: shift a on, adding b's bits in from the top.
  const auto product = [](uint32_t a, uint32_t b) {
    uint32_t r = 0;
    for (int bit = 31; bit >= 0; --bit) {
      r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      if ((b >> bit) & 1u) r ^= a;
    }
    return r;
  };
  uint32_t seed = 3;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const uint32_t edges[] = {0, 1, 2, 0x80000000u, 0xffffffffu, 0x04c11db7u};
  for (int round = 0; round < 2000; ++round) {
    const uint32_t a = round < 36 ? edges[round % 6] : next();
    const uint32_t b = round < 36 ? edges[round / 6] : next();
    EXPECT_EQ(OggChecksumProduct(a, b, true), product(a, b)) << a << " x " << b;
    EXPECT_EQ(OggChecksumProduct(a, b, false), product(a, b)) << a << " x " << b;
  }
}

TEST(OggChecksum, OfAPageIsLibOggsWithItsFieldReadAsZeros) {
  Bytes file = OggStream(1, 3000);
  const int64_t length = static_cast<int64_t>(file.size());
  Bytes zeroed = file;
  std::memset(zeroed.data() + 22, 0, 4);
  EXPECT_EQ(OggPageChecksum(Straight(file, 0, file.size()), file.data() + 22, length),
            Straight(zeroed, 0, zeroed.size()));
  const uint32_t stored = uint32_t{file[22]} | uint32_t{file[23]} << 8 | uint32_t{file[24]} << 16 |
                          uint32_t{file[25]} << 24;
  EXPECT_EQ(Straight(zeroed, 0, zeroed.size()), stored);
  // And from the prefixes around the page, after bytes before it.
  Bytes after = {1, 2, 3, 250};
  after.insert(after.end(), file.begin(), file.end());
  const uint32_t before = OggChecksumOn(0, after.data(), 4);
  EXPECT_EQ(OggPageChecksumBetween(before, OggChecksumOn(0, after.data(), after.size()), after.data() + 4 + 22, length),
            stored);
}

TEST(OggChecksum, IsLibOggsOnRandomPagesOfEveryLengthAndAlignment) {
  // Pages of random bytes under a header of random segments, each checksummed
  // by libogg and by ours from an offset that moves through the eight bytes
  // a step takes.
  uint32_t seed = 11;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 200; ++round) {
    const int segments = round < 8 ? round : static_cast<int>(next() % 256);
    Bytes page(27 + static_cast<size_t>(segments));
    for (uint8_t& b : page) b = static_cast<uint8_t>(next());
    page[26] = static_cast<uint8_t>(segments);
    size_t body = 0;
    for (int i = 0; i < segments; ++i) body += page[27 + static_cast<size_t>(i)];
    const size_t headerLength = page.size();
    for (size_t i = 0; i < body; ++i) page.push_back(static_cast<uint8_t>(next()));
    ogg_page theirs{page.data(), static_cast<long>(headerLength), page.data() + headerLength, static_cast<long>(body)};
    ogg_page_checksum_set(&theirs);
    const uint32_t stored = LittleEndian(page.data() + 22);
    const size_t pad = static_cast<size_t>(round % 8);
    Bytes shifted(pad, 0x5a);
    shifted.insert(shifted.end(), page.begin(), page.end());
    for (size_t i = 0; i < 4; ++i) shifted.at(pad + 22 + i) = 0;
    EXPECT_EQ(OggChecksumOn(0, shifted.data() + pad, page.size()), stored) << "round " << round;
  }
}

TEST(OggPageReader, FindsThePagesAmongFalseCapturesAndReadsEachByteOnce) {
  const Bytes stream = OggStream(3, 500);
  const std::vector<int64_t> alone = [&] {
    TestBytes bytes(stream);
    return PageOffsets(bytes);
  }();
  ASSERT_EQ(alone.size(), 3u);
  // 1 MiB of false captures, every 16 bytes, each claiming 64 KiB; then the
  // stream, whose first page starts inside the last capture's claim, and
  // bytes enough for every claim to end within the file.
  Bytes file;
  while (file.size() < (size_t{1} << 20)) {
    Bytes line = FalseCapture();
    line.resize(16);
    file.insert(file.end(), line.begin(), line.end());
  }
  const Bytes last = FalseCapture();
  file.insert(file.end(), last.begin(), last.end());
  const auto streamAt = static_cast<int64_t>(file.size());
  file.insert(file.end(), stream.begin(), stream.end());
  file.resize(file.size() + OggPageReader::kLargestPage, ' ');
  TestBytes bytes(file);
  OggPageReader reader(bytes, 0);
  const std::vector<int64_t> found = AllPageOffsets(reader);
  EXPECT_TRUE(reader.SkippedAny());
  EXPECT_EQ(reader.Ended(), OggPageReader::Ending::EndOfSource);
  ASSERT_EQ(found.size(), alone.size());
  for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], streamAt + alone[i]);
  EXPECT_EQ(bytes.read, static_cast<int64_t>(file.size())) << "a byte was read more than once";
}

TEST(OggPageReader, FindsThePageAfterFalseCapturesWhoseLacingAddsUpPastFourGiB) {
  // A capture every 128 bytes, each claiming 255 lacing values, mostly 255,
  // that run on into the next capture's: over 20 MiB the lacing values read
  // add up past 2^32. Bytes after the stream let every claim end within
  // the file.
  Bytes file;
  file.reserve(size_t{21} << 20);
  while (file.size() < (size_t{20} << 20)) {
    Bytes line(128, 255);
    const uint8_t start[] = {'O', 'g', 'g', 'S', 0, 0};
    std::copy(std::begin(start), std::end(start), line.begin());
    file.insert(file.end(), line.begin(), line.end());
  }
  const auto streamAt = static_cast<int64_t>(file.size());
  const Bytes stream = OggStream(2, 300);
  file.insert(file.end(), stream.begin(), stream.end());
  file.resize(file.size() + OggPageReader::kLargestPage, ' ');
  TestBytes bytes(file);
  const std::vector<int64_t> offsets = PageOffsets(bytes);
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(offsets[0], streamAt);
}

// The pages libogg finds in the file, read as a file is read: from its
// start, each capture waited on until the bytes it claims are there.
std::vector<int64_t> LiboggPageOffsets(const Bytes& file) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
  std::memcpy(buffer, file.data(), file.size());
  ogg_sync_wrote(&sync, static_cast<long>(file.size()));
  std::vector<int64_t> offsets;
  int64_t at = 0;
  ogg_page page;
  for (long step; (step = ogg_sync_pageseek(&sync, &page)) != 0; at += step > 0 ? step : -step)
    if (step > 0) offsets.push_back(at);
  ogg_sync_clear(&sync);
  return offsets;
}

// A capture whose claim runs past the end of the file ends its pages: the
// pages after it, within its claim, are none of the file's, as libogg
// (which waits for the bytes claimed) finds none. With bytes enough after
// them for the claim to end, they are found again.
TEST(OggPageReader, ACaptureClaimingBytesPastTheEndEndsThePages) {
  const Bytes first = OggStream(2, 300, 7);
  const Bytes second = OggStream(3, 200, 8);
  Bytes otherVersion = FalseCapture();
  otherVersion[4] = 1;
  Bytes headerCut = FalseCapture();
  headerCut.resize(20);
  Bytes laceCut = FalseCapture();
  laceCut.resize(27 + 100);
  const struct {
    const char* what;
    Bytes capture;
    bool pagesAfter;  // the second stream follows it
  } cases[] = {
      {"a capture's claim", FalseCapture(), true},
      {"a capture of another version", otherVersion, true},
      {"a capture whose lacing values are cut", laceCut, false},
      {"a capture whose header is cut", headerCut, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = first;
    file.insert(file.end(), c.capture.begin(), c.capture.end());
    if (c.pagesAfter) file.insert(file.end(), second.begin(), second.end());
    for (const bool claimEnds : {false, true}) {
      SCOPED_TRACE(claimEnds ? "followed by bytes enough" : "at the end");
      Bytes bytes = file;
      if (claimEnds && !c.pagesAfter) continue;
      if (claimEnds) bytes.resize(bytes.size() + OggPageReader::kLargestPage, ' ');
      TestBytes source(bytes);
      OggPageReader reader(source, 0);
      const std::vector<int64_t> found = AllPageOffsets(reader);
      EXPECT_EQ(reader.Ended(), OggPageReader::Ending::EndOfSource);
      EXPECT_TRUE(reader.SkippedAny());
      EXPECT_EQ(found.size(), claimEnds ? 5u : 2u);
      EXPECT_EQ(found, LiboggPageOffsets(bytes));
    }
  }
}

// Writes the checksum the first page of `file` has with its bytes as they are.
void RedoChecksum(Bytes& file, size_t pageLength) {
  std::memset(file.data() + 22, 0, 4);
  const uint32_t sum = OggChecksumOn(0, file.data(), pageLength);
  for (int i = 0; i < 4; ++i) file[22 + static_cast<size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
}

TEST(OggPageReader, RefusesAPageWhoseChecksumVersionOrFlagsAreWrong) {
  const Bytes stream = OggStream(2, 300);
  const size_t firstPage = 27 + 2 + 300;
  const struct {
    const char* what;
    size_t at;
    uint8_t flip;
    bool checksumRedone;
  } damages[] = {
      {"a byte of its body", 40, 0x40, false},
      {"its checksum", 22, 0x01, false},
      {"its version, with a checksum that holds", 4, 0x01, true},
      {"a flag the format does not have, with a checksum that holds", 5, 0x08, true},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    Bytes file = stream;
    file[damage.at] ^= damage.flip;
    if (damage.checksumRedone) RedoChecksum(file, firstPage);
    TestBytes bytes(file);
    const std::vector<int64_t> offsets = PageOffsets(bytes);
    ASSERT_EQ(offsets.size(), 1u);  // the second page only
    EXPECT_EQ(offsets[0], static_cast<int64_t>(firstPage));
  }
  // The checksum redone on an undamaged page changes nothing.
  Bytes again = stream;
  RedoChecksum(again, firstPage);
  EXPECT_EQ(again, stream);
}

TEST(OggPageReader, FindsAPageWhoseCaptureStraddlesTheEndOfAReadChunk) {
  // Junk (no "O" in it) up to the page, which begins in each of the last
  // three bytes of the reader's first 64 KiB chunk, and just before them.
  const Bytes stream = OggStream(2, 200);
  constexpr int64_t kChunk = 64 * 1024;
  for (const int64_t pageAt : {kChunk - 4, kChunk - 3, kChunk - 2, kChunk - 1}) {
    SCOPED_TRACE(pageAt);
    Bytes file(static_cast<size_t>(pageAt), 0x20);
    file.insert(file.end(), stream.begin(), stream.end());
    TestBytes bytes(file);
    const std::vector<int64_t> offsets = PageOffsets(bytes);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], pageAt);
  }
}

// A source too short to hold a page still holds bytes that are not one
// (what a movie of two bytes is told as damaged by); only an empty one
// passes over nothing.
TEST(OggPageReader, CountsTheBytesOfASourceTooShortForAPageAsPassedOver) {
  const struct {
    Bytes bytes;
    bool skipped;
  } sources[] = {{{}, false}, {{'O'}, true}, {{7, 7}, true}, {{'O', 'g', 'g'}, true}, {{1, 'O', 'g', 'g'}, true}};
  for (const auto& source : sources) {
    SCOPED_TRACE(source.bytes.size());
    TestBytes bytes(source.bytes);
    OggPageReader reader(bytes, 0);
    ogg_page page;
    int64_t at = 0;
    EXPECT_FALSE(reader.Next(page, at));
    EXPECT_EQ(reader.Ended(), OggPageReader::Ending::EndOfSource);
    EXPECT_EQ(reader.SkippedAny(), source.skipped);
  }
}

TEST(OggPageReader, TellsTheEndOfTheSourceFromAFailedRead) {
  const Bytes stream = OggStream(40, 3000);
  TestBytes failing(stream, 64 * 1024);
  OggPageReader reader(failing, 0);
  ogg_page page;
  int64_t at = 0;
  int pages = 0;
  while (reader.Next(page, at)) ++pages;
  EXPECT_GT(pages, 0);
  EXPECT_LT(pages, 40);
  EXPECT_EQ(reader.Ended(), OggPageReader::Ending::ReadFailed);
}

TEST(OggPageReader, GivenAWorkAsksTheStopBeforeEachPage) {
  const Bytes stream = OggStream(40, 100);
  InstallTerminationHandlers();
  int asked = 0;
  WatchSteps([&asked](StoppableWork work) {
    if (work == StoppableWork::SoundDecode && ++asked == 5) raise(SIGTERM);
  });
  TestBytes bytes(stream);
  OggPageReader reader(bytes, 0, StoppableWork::SoundDecode);
  ogg_page page;
  int64_t at = 0;
  int pages = 0;
  while (reader.Next(page, at)) ++pages;
  WatchSteps({});
  ForgetTerminationRequest();
  EXPECT_EQ(reader.Ended(), OggPageReader::Ending::Stopped);
  EXPECT_LT(pages, 5);
}

}  // namespace
}  // namespace platform
