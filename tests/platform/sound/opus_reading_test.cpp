// Ogg Opus as the sound decoder reads it: the headers, the stereo the
// channel layouts are heard as, the trimming at a stream's start and end that
// the granule positions say, and an open that reads a file's start and end
// only. The files are written by libopus's encoder and libogg (see
// opus_file_writer.h), so that each header field and granule position can be
// set as a test needs.
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <opus_multistream.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/opus_headers.h"
#include "platform/sound/opus_stereo.h"
#include "decoded_as_read.h"
#include "opus_file_writer.h"

namespace platform {
namespace {

using testing_support::HeadOf;
using testing_support::kPacketFrames;
using testing_support::MakeChainedOpusFile;
using testing_support::MakeOpusFile;
using testing_support::OpusPlan;
using testing_support::TagsOf;
using testing::DecodedAsReadFile;

std::vector<float> ReadAll(Decoder& decoder) {
  std::vector<float> all;
  std::vector<float> chunk(2 * 1000);
  for (int got; (got = decoder.Read(chunk.data(), 1000)) > 0;) all.insert(all.end(), chunk.begin(), chunk.begin() + 2 * got);
  return all;
}

std::unique_ptr<Decoder> Open(const std::vector<uint8_t>& bytes, std::string& error) {
  return OpenDecoder(FileStream::FromMemory(bytes), error);
}

// --- Headers ---------------------------------------------------------------

TEST(OpusHeaders, AreReadOrRefusedByEachField) {
  OpusPlan surround;
  surround.channels = 6;
  surround.family = 1;
  surround.streams = 4;
  surround.coupled = 2;
  surround.mapping = {0, 4, 1, 2, 3, 5};
  const std::vector<uint8_t> mono = HeadOf(OpusPlan{});
  const std::vector<uint8_t> six = HeadOf(surround);
  auto with = [](std::vector<uint8_t> head, size_t at, uint8_t value) {
    head[at] = value;
    return head;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> head;
    const char* refusal;  // nullptr when it is read
  } cases[] = {
      {"one channel, family 0", mono, nullptr},
      {"5.1, family 1", six, nullptr},
      {"cut short", std::vector<uint8_t>(mono.begin(), mono.begin() + 18), "damaged Ogg Opus header"},
      {"another name", with(mono, 0, 'X'), "damaged Ogg Opus header"},
      {"a version of another major number", with(mono, 8, 0x10), "damaged Ogg Opus header"},
      {"no channel", with(mono, 9, 0), "damaged Ogg Opus header"},
      {"three channels in family 0", with(mono, 9, 3), "damaged Ogg Opus header"},
      {"family 1 cut within its mapping", std::vector<uint8_t>(six.begin(), six.end() - 1), "damaged Ogg Opus header"},
      {"no stream", with(six, 19, 0), "damaged Ogg Opus header"},
      {"more coupled streams than streams", with(six, 20, 5), "damaged Ogg Opus header"},
      {"a channel mapped past the streams", with(six, 21, 6), "damaged Ogg Opus header"},
      {"a family of no known mapping", with(six, 18, 2), "family 2"},
      {"nine channels",
       [&] {
         OpusPlan nine = surround;
         nine.channels = 9;
         nine.streams = 9;
         nine.coupled = 0;
         nine.mapping = {0, 1, 2, 3, 4, 5, 6, 7, 8};
         return HeadOf(nine);
       }(),
       "more than 8 channels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpusHead head;
    std::string error;
    const bool read = ReadOpusHead(c.head, head, error);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(read) << error;
    } else {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
  }
  OpusHead head;
  std::string error;
  ASSERT_TRUE(ReadOpusHead(six, head, error));
  EXPECT_EQ(head.channels, 6);
  EXPECT_EQ(head.preSkip, 312);
  EXPECT_EQ(head.streams, 4);
  EXPECT_EQ(head.coupled, 2);
  EXPECT_EQ(head.mapping[1], 4);
}

TEST(OpusHeaders, CommentsGiveTheLoopTagsAndLengthsPastTheEndStopTheReading) {
  LoopTags tags;
  ASSERT_TRUE(ReadOpusTags(TagsOf({"TITLE=x", "LOOPSTART=9600", "LOOPLENGTH=24000"}), tags));
  EXPECT_EQ(tags.start, 9600);
  EXPECT_EQ(tags.length, 24000);
  // A comment claiming more bytes than the packet holds ends the list; the
  // comments before it count.
  std::vector<uint8_t> lying = TagsOf({"LOOPSTART=100", "LOOPLENGTH=200"});
  lying[lying.size() - 14 - 4] = 0xFF;  // the second comment's length
  LoopTags partial;
  EXPECT_TRUE(ReadOpusTags(lying, partial));
  EXPECT_EQ(partial.start, 100);
  EXPECT_EQ(partial.length, 0);
  LoopTags none;
  EXPECT_FALSE(ReadOpusTags(HeadOf(OpusPlan{}), none)) << "an identification header is no comment header";
}

// --- Stereo ------------------------------------------------------------------

TEST(OpusStereo, MonoIsDoubledAndStereoKept) {
  const float mono[] = {0.25f, -0.5f};
  float out[4];
  OpusFramesToStereo(mono, 1, 2, out);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.25f, 0.25f, -0.5f, -0.5f}));
  const float stereo[] = {0.1f, 0.2f, 0.3f, 0.4f};
  OpusFramesToStereo(stereo, 2, 2, out);
  EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(stereo, stereo + 4));
}

// Each channel heard alone: its weights to the left and the right. Each
// layout is mirrored (a left channel weighs on the left what its right twin
// weighs on the right), the front left is heard on the left only, and each
// side's weights add up to 1 (three and four channels) or 2 (five and more).
TEST(OpusStereo, EveryLayoutIsMirroredAndWeighsAsItShould) {
  // The channel each one mirrors, by layout.
  const std::vector<std::vector<int>> twins = {
      {2, 1, 0}, {1, 0, 3, 2}, {2, 1, 0, 4, 3}, {2, 1, 0, 4, 3, 5}, {2, 1, 0, 4, 3, 5, 6}, {2, 1, 0, 4, 3, 6, 5, 7}};
  for (int channels = 3; channels <= 8; ++channels) {
    SCOPED_TRACE(std::to_string(channels) + " channels");
    std::vector<float> left(channels), right(channels);
    for (int c = 0; c < channels; ++c) {
      std::vector<float> frame(channels, 0.0f);
      frame[c] = 1.0f;
      float out[2];
      OpusFramesToStereo(frame.data(), channels, 1, out);
      left[c] = out[0];
      right[c] = out[1];
    }
    const std::vector<int>& twin = twins[channels - 3];
    for (int c = 0; c < channels; ++c) EXPECT_EQ(left[c], right[twin[c]]) << "channel " << c;
    EXPECT_GT(left[0], 0.0f);
    EXPECT_EQ(right[0], 0.0f);
    const float total = channels < 5 ? 1.0f : 2.0f;
    EXPECT_NEAR(std::accumulate(left.begin(), left.end(), 0.0f), total, 0.002f);
  }
}

// The bytes with the header of their last page changed by `change`, and checksummed again.
template <typename Change>
std::vector<uint8_t> WithLastPage(std::vector<uint8_t> bytes, Change change) {
  size_t last = 0;
  for (size_t at = 0; at + 27 <= bytes.size();) {
    last = at;
    const uint8_t* lacing = bytes.data() + at + 27;
    at += 27 + bytes[at + 26] + std::accumulate(lacing, lacing + bytes[at + 26], size_t{0});
  }
  change(bytes.data() + last);
  ogg_page page{bytes.data() + last, 27 + bytes[last + 26], nullptr, 0};
  page.body = page.header + page.header_len;
  page.body_len = static_cast<long>(bytes.size() - last) - page.header_len;
  ogg_page_checksum_set(&page);
  return bytes;
}

std::vector<uint8_t> WithoutEndOfStream(std::vector<uint8_t> bytes) {
  return WithLastPage(std::move(bytes), [](uint8_t* header) { header[5] &= ~0x04; });
}

std::vector<uint8_t> EndingAtGranule(std::vector<uint8_t> bytes, int64_t granule) {
  return WithLastPage(std::move(bytes), [&](uint8_t* header) {
    for (int i = 0; i < 8; ++i) header[6 + i] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i));
  });
}

// --- Trimming and lengths ----------------------------------------------------

// A stream's first granule position says where its sound starts: one that
// begins far into its positions (cut from a longer stream) plays the same
// frames as one that begins at 0. The last page's granule position cuts the
// last packet's end, where a seek finds the sound's end too; the pre-skip is
// dropped at the start.
TEST(OpusTrimming, FollowsTheGranulePositionsAndThePreSkip) {
  const std::vector<uint8_t> plain = MakeOpusFile(OpusPlan{});
  std::string error;
  auto reference = Open(plain, error);
  ASSERT_TRUE(reference) << error;
  EXPECT_EQ(reference->Info().rate, 48000);
  EXPECT_EQ(reference->Info().frames, 50 * kPacketFrames - 312);
  const std::vector<float> all = ReadAll(*reference);
  ASSERT_EQ(all.size(), size_t{2} * (50 * kPacketFrames - 312));
  const struct {
    const char* what;
    int64_t shift;
    int64_t endTrim;
  } cases[] = {{"positions starting far in", 48000 * 3600, 0},
               {"the last packet cut short", 0, 700},
               {"both", 123456, 959}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpusPlan plan;
    plan.granuleShift = c.shift;
    plan.endTrim = c.endTrim;
    auto decoder = Open(MakeOpusFile(plan), error);
    ASSERT_TRUE(decoder) << error;
    const int64_t frames = 50 * kPacketFrames - 312 - c.endTrim;
    EXPECT_EQ(decoder->Info().frames, frames);
    const std::vector<float> samples = ReadAll(*decoder);
    EXPECT_EQ(samples, std::vector<float>(all.begin(), all.begin() + 2 * frames));
    // Packed, its length not yet known, right after the open: its end is no
    // frame to seek to, its last frame is (its samples converge on the
    // straight decode's, see OpusReading).
    auto packed = OpenDecoder(DecodedAsReadFile(MakeOpusFile(plan)), error, SoundLength::AsPlayed);
    ASSERT_TRUE(packed) << error;
    EXPECT_FALSE(packed->Seek(frames)) << "the end";
    ASSERT_TRUE(packed->Seek(frames - 1));
    EXPECT_EQ(ReadAll(*packed).size(), 2u) << "one frame after the last one sought";
  }
}

// A first page that says its packets end before they could have begun is
// damage, unless it is also the last page: then it cuts the end.
TEST(OpusTrimming, AFirstPositionBeforeTheStartIsRefusedUnlessTheStreamEndsThere) {
  OpusPlan early;
  early.granuleShift = -kPacketFrames;
  std::string error;
  EXPECT_FALSE(Open(MakeOpusFile(early), error));
  EXPECT_NE(error.find("damaged Ogg Opus file"), std::string::npos) << error;

  OpusPlan tiny;
  tiny.packets = 2;
  tiny.endTrim = 1500;  // 420 frames after the pre-skip
  auto decoder = Open(MakeOpusFile(tiny), error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->Info().frames, 2 * kPacketFrames - 1500 - 312);
  EXPECT_EQ(ReadAll(*decoder).size(), size_t{2} * (2 * kPacketFrames - 1500 - 312));
}

// Granule positions far past any real sound (up to 2^63-1) are counted no
// further than a length that stands for one: the sound's length stays
// within the decoder's range, whatever the links add up to, and the play
// gives the frames its packets hold.
TEST(OpusTrimming, AbsurdGranulePositionsAreClampedNeverWrapped) {
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  OpusPlan plan;
  plan.packets = 10;
  const int64_t played = 10 * kPacketFrames - 312;
  OpusPlan far = plan;
  far.granuleShift = kLargest - 10 * kPacketFrames - 1;
  const std::vector<uint8_t> plain = MakeOpusFile(plan);
  std::vector<uint8_t> twoLinks = EndingAtGranule(MakeOpusFile(plan), kLargest);
  plan.serial = 7;
  const std::vector<uint8_t> second = EndingAtGranule(MakeOpusFile(plan), kLargest);
  twoLinks.insert(twoLinks.end(), second.begin(), second.end());
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int64_t frames;  // -1: any length past what is played, short of kLengthNotYetKnown
    int64_t read;
  } cases[] = {
      {"a last granule position of 2^63-1", EndingAtGranule(plain, kLargest), -1, played},
      {"two links, each ending at 2^63-1", twoLinks, -1, 2 * played},
      {"positions that start just short of 2^63-1", MakeOpusFile(far), played, played},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const SoundLength length : {SoundLength::AtOpen, SoundLength::AsPlayed}) {
      std::string error;
      SoundFile file = length == SoundLength::AtOpen ? FileStream::FromMemory(c.bytes) : DecodedAsReadFile(c.bytes);
      auto decoder = OpenDecoder(file, error, length);
      ASSERT_TRUE(decoder) << error;
      if (length == SoundLength::AtOpen && c.frames >= 0) {
        EXPECT_EQ(decoder->Info().frames, c.frames);
      } else if (length == SoundLength::AtOpen) {
        EXPECT_GT(decoder->Info().frames, c.read);
        EXPECT_LT(decoder->Info().frames, kLengthNotYetKnown);
      }
      EXPECT_EQ(static_cast<int64_t>(ReadAll(*decoder).size() / 2), c.read);
    }
  }
}

// --- Layouts ---------------------------------------------------------------

// Family 255 names no layout; up to 8 channels it plays through the same
// table as the named ones.
TEST(OpusLayouts, AnUnnamedMappingOfThreeChannelsPlays) {
  OpusPlan plan;
  plan.channels = 3;
  plan.family = 255;
  plan.streams = 3;
  plan.mapping = {0, 1, 2};
  std::string error;
  auto decoder = Open(MakeOpusFile(plan), error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->Info().channels, 3);
  const std::vector<float> samples = ReadAll(*decoder);
  ASSERT_EQ(samples.size(), size_t{2} * (50 * kPacketFrames - 312));
  EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.1f);
}

// --- Chained links ---------------------------------------------------------

// Playing from one link into the next sets its decoder up afresh and drops
// its pre-skip: the frames at the join are those of the link decoded alone,
// whatever its header says (its own output gain, its own channel mapping
// where the streams are counted alike), loose and packed (decoded as it is
// read); a seek onto the join or just past it lands on them too, also right
// after a packed file's open, before the pass has read as far as the join
// (the pass counts its links' frames without their pre-skip, and no further
// than the end a link's last page gives).
TEST(OpusChains, PlayingIntoTheNextLinkDropsItsPreSkip) {
  OpusPlan first;
  first.packets = 20;
  OpusPlan stereo;
  stereo.channels = 2;
  stereo.coupled = 1;
  stereo.mapping = {0, 1};
  stereo.granuleShift = 48000;
  stereo.endTrim = 500;
  // Two channels in two streams of their own, and the same streams mapped the other way round.
  OpusPlan twoStreams;
  twoStreams.channels = 2;
  twoStreams.family = 1;
  twoStreams.streams = 2;
  twoStreams.mapping = {0, 1};
  OpusPlan twoStreamsSwapped = twoStreams;
  twoStreamsSwapped.mapping = {1, 0};
  twoStreams.packets = 20;
  // A link whose last page cuts the end its packets hold.
  OpusPlan firstCut = first;
  firstCut.endTrim = 700;
  const struct {
    const char* what;
    OpusPlan next;
    std::optional<OpusPlan> before = std::nullopt;  // the link played into it, when not `first`
  } cases[] = {
      {"the same header", OpusPlan{}},
      {"a pre-skip of several packets", [] {
         OpusPlan plan;
         plan.preSkip = 3000;
         return plan;
       }()},
      {"no pre-skip", [] {
         OpusPlan plan;
         plan.preSkip = 0;
         return plan;
       }()},
      {"stereo, its first granule past 0 and its end cut", stereo},
      {"an output gain of -6 dB", [] {
         OpusPlan plan;
         plan.outputGain = -6 * 256;
         return plan;
       }()},
      {"the same streams, their channels mapped the other way round", twoStreamsSwapped, twoStreams},
      {"after a link whose last page cuts its end", OpusPlan{}, firstCut},
  };
  std::string error;
  auto alone = [&](const OpusPlan& plan) {
    auto decoder = Open(MakeChainedOpusFile({plan}), error);
    EXPECT_TRUE(decoder) << error;
    return decoder ? ReadAll(*decoder) : std::vector<float>();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OpusPlan& before = c.before ? *c.before : first;
    const std::vector<float> firstAlone = alone(before);
    const auto join = static_cast<int64_t>(firstAlone.size() / 2);
    const std::vector<float> nextAlone = alone(c.next);
    ASSERT_GT(nextAlone.size(), size_t{2 * 1000});
    std::vector<float> expected = firstAlone;
    expected.insert(expected.end(), nextAlone.begin(), nextAlone.end());
    const std::vector<uint8_t> bytes = MakeChainedOpusFile({before, c.next});
    auto loose = Open(bytes, error);
    auto packed = OpenDecoder(DecodedAsReadFile(bytes), error, SoundLength::AsPlayed);
    ASSERT_TRUE(loose && packed) << error;
    EXPECT_EQ(loose->Info().frames, static_cast<int64_t>(expected.size() / 2));
    EXPECT_TRUE(ReadAll(*loose) == expected) << "loose";
    EXPECT_TRUE(ReadAll(*packed) == expected) << "packed";
    for (const int64_t past : {int64_t{0}, int64_t{500}}) {
      SCOPED_TRACE(past);
      // Packed, the pass has not yet reached the next link when the seek comes.
      auto fresh = OpenDecoder(DecodedAsReadFile(bytes), error, SoundLength::AsPlayed);
      ASSERT_TRUE(fresh) << error;
      for (Decoder* decoder : {loose.get(), fresh.get()}) {
        ASSERT_TRUE(decoder->Seek(join + past));
        std::vector<float> out(2 * 500);
        ASSERT_EQ(decoder->Read(out.data(), 500), 500);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), nextAlone.begin() + 2 * past))
            << (decoder == loose.get() ? "loose" : "packed, a seek after the open");
      }
    }
  }
}

// A last page's granule position cuts its packets only on a page that ends
// the stream: a link whose last page does not plays all its packets hold,
// loose and packed alike, before the next link (its length still told by
// the positions).
TEST(OpusChains, OnlyAPageThatEndsTheStreamCutsItsPackets) {
  OpusPlan cut;
  cut.packets = 20;
  cut.endTrim = 700;
  OpusPlan whole = cut;
  whole.endTrim = 0;
  std::string error;
  auto wholeAlone = Open(MakeChainedOpusFile({whole}), error);
  auto nextAlone = Open(MakeChainedOpusFile({OpusPlan{}}), error);
  ASSERT_TRUE(wholeAlone && nextAlone) << error;
  std::vector<float> expected = ReadAll(*wholeAlone);
  const std::vector<float> next = ReadAll(*nextAlone);
  expected.insert(expected.end(), next.begin(), next.end());
  std::vector<uint8_t> bytes = WithoutEndOfStream(MakeChainedOpusFile({cut}));
  const std::vector<uint8_t> second = MakeChainedOpusFile({OpusPlan{}}, 101);
  bytes.insert(bytes.end(), second.begin(), second.end());
  auto loose = Open(bytes, error);
  auto packed = OpenDecoder(DecodedAsReadFile(bytes), error, SoundLength::AsPlayed);
  ASSERT_TRUE(loose && packed) << error;
  EXPECT_EQ(loose->Info().frames, static_cast<int64_t>(expected.size() / 2) - 700);
  EXPECT_TRUE(ReadAll(*loose) == expected) << "loose";
  EXPECT_TRUE(ReadAll(*packed) == expected) << "packed";
}

// What setting up the links' decoders costs is bounded in all: links of
// eight streams each, each laid out otherwise than the one before (a new
// decoder each), play up to the bound, and one more refuses the file. (A
// link of 255 streams costs about thirty times as much, milliseconds each.)
// Links laid out alike share the decoder, reset: twice as many play whole.
TEST(OpusChains, TheLinksDecodersAreBoundedInWhatTheyCostToSetUp) {
  OpusPlan link = testing_support::EightChannelsOf(8);
  link.packets = 1;
  link.packetsPerPage = 1;
  OpusPlan otherLayout = link;
  otherLayout.mapping = {7, 6, 5, 4, 3, 2, 1, 0};
  const auto fit = static_cast<size_t>((int64_t{64} << 20) / opus_multistream_decoder_get_size(8, 0));
  ASSERT_GT(fit, 300u) << "hundreds of short links of 7.1 play";
  const int64_t each = kPacketFrames - link.preSkip;
  auto alternating = [&](size_t links) {
    std::vector<OpusPlan> plans;
    for (size_t i = 0; i < links; ++i) plans.push_back(i % 2 == 0 ? link : otherLayout);
    return MakeChainedOpusFile(plans);
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t played;  // links played; the file is refused where fewer than it holds
    size_t links;
  } cases[] = {
      {"as many new decoders as fit", alternating(fit), fit, fit},
      {"one more", alternating(fit + 1), fit, fit + 1},
      {"twice as many links laid out alike", MakeChainedOpusFile(std::vector<OpusPlan>(2 * fit, link)), 2 * fit, 2 * fit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto loose = Open(c.bytes, error);
    auto packed = OpenDecoder(DecodedAsReadFile(c.bytes), error, SoundLength::AsPlayed);
    ASSERT_TRUE(packed) << error;
    // Decoded as it is read, the play ends where the pass meets the link past the bound.
    EXPECT_EQ(ReadAll(*packed).size(), 2 * c.played * each);
    if (c.played < c.links) {
      EXPECT_FALSE(loose);
      EXPECT_NE(error.find("64 MiB"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(loose) << error;
    EXPECT_EQ(loose->Info().frames, static_cast<int64_t>(c.played) * each);
    EXPECT_EQ(ReadAll(*loose).size(), 2 * c.played * each);
  }
}

// --- Reading ---------------------------------------------------------------

class CountedBytes final : public ByteSource {
 public:
  CountedBytes(std::vector<uint8_t> bytes, std::atomic<int64_t>& read) : bytes_(std::move(bytes)), read_(read) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    bytes = std::clamp<int64_t>(static_cast<int64_t>(bytes_.size()) - offset, 0, bytes);
    read_.fetch_add(bytes);
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    return bytes;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::atomic<int64_t>& read_;
};

// A file of one stream of `packets` packets at 256 kb/s, ten to a page.
std::vector<uint8_t> LongFile(int packets) {
  OpusPlan plan;
  plan.packets = packets;
  plan.packetsPerPage = 10;
  plan.bitrate = 256000;
  return MakeOpusFile(plan);
}

// A long file of one stream: its open reads its first pages and its last
// bytes, and between them only hops over the pages' headers (for a stream
// begun again under its serial), each byte read once at most; a seek right
// after the open reads on to its frame and plays what a seek after the
// whole file was played plays.
TEST(OpusReading, AnOpenReadsEachByteOnceAtMostAndASeekReadsOnAsFarAsItNeeds) {
  const std::vector<uint8_t> bytes = LongFile(2000);  // 40 s
  ASSERT_GT(bytes.size(), size_t{1} << 20);
  const auto size = static_cast<int64_t>(bytes.size());
  std::atomic<int64_t> read{0};
  std::string error;
  auto decoder = OpenDecoder(FileStream::FromSource(std::make_unique<CountedBytes>(bytes, read), size), error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->Info().frames, 2000 * kPacketFrames - 312);
  // The window of the first pages the pass reads, and the one the play from
  // the start reads, are read again by the hops; none of the rest.
  EXPECT_LE(read.load(), size + 2 * (64 << 10)) << "the open read bytes more than once";

  auto after = [&](Decoder& d, int64_t frame) {
    EXPECT_TRUE(d.Seek(frame));
    std::vector<float> out(2 * 3000);
    EXPECT_EQ(d.Read(out.data(), 3000), 3000);
    return out;
  };
  auto played = Open(bytes, error);
  ASSERT_TRUE(played) << error;
  ReadAll(*played);
  for (const int64_t frame : {int64_t{1500000}, int64_t{3000}, int64_t{5000}, int64_t{1916000}}) {
    SCOPED_TRACE(frame);
    auto fresh = Open(bytes, error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(after(*fresh, frame), after(*played, frame));
  }
  EXPECT_FALSE(decoder->Seek(decoder->Info().frames + 1));
  EXPECT_FALSE(decoder->Seek(-1));
}

// A file of one stream joined on to itself, its copies' first pages further
// from the end than the look at the end reaches: the length told is every
// copy's, as the play gives them, loose and packed, also where bytes that
// are no page lie between the copies (past which the hops over the pages
// cannot tell: the pass reads the file through).
TEST(OpusReading, TheLengthOfAFileJoinedToItselfCountsEveryCopy) {
  const std::vector<uint8_t> once = LongFile(500);  // 10 s
  ASSERT_GT(once.size(), size_t{256} << 10) << "more than the look at the end reads";
  const int64_t each = 500 * kPacketFrames - 312;
  auto joined = [&](int copies, size_t zerosBetween) {
    std::vector<uint8_t> bytes = once;
    for (int copy = 1; copy < copies; ++copy) {
      bytes.resize(bytes.size() + zerosBetween, 0);
      bytes.insert(bytes.end(), once.begin(), once.end());
    }
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int copies;
  } cases[] = {
      {"twice", joined(2, 0), 2},
      {"three times", joined(3, 0), 3},
      {"twice, 100 KB of zeros between", joined(2, 100 << 10), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto loose = Open(c.bytes, error);
    auto packed = OpenDecoder(DecodedAsReadFile(c.bytes), error);
    ASSERT_TRUE(loose && packed) << error;
    EXPECT_EQ(loose->Info().frames, c.copies * each);
    EXPECT_EQ(packed->Info().frames, c.copies * each);
    EXPECT_EQ(static_cast<int64_t>(ReadAll(*loose).size()), 2 * c.copies * each);
  }
}

}  // namespace
}  // namespace platform
