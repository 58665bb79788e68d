// What decoding an Opus packet is counted to cost: a multistream packet is
// read stream by stream to its last byte, costly frames count above cheap
// ones of the same duration, a damaged packet is counted without a read
// past its end; and real sound of 8 channels, as encoders lay it out at
// ordinary bitrates, decodes within the rate of work that the bound on a
// whole decode allows for ten minutes.
#include "platform/sound/opus_packet_work.h"

#include <gtest/gtest.h>
#include <opus_multistream.h>

#include <string>
#include <vector>

#include "opus_file_writer.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"

namespace platform {
namespace {

using testing_support::EncodeOpusPackets;
using testing_support::OpusPlan;

// Packets of `streams` uncoupled streams of noise, each at `bitrate`.
OpusPlan NoiseStreams(int streams, int bitrate, int packetFrames = testing_support::kPacketFrames) {
  OpusPlan plan = testing_support::EightChannelsOf(streams);
  if (streams < 8) {
    plan.channels = streams;
    plan.mapping.resize(static_cast<size_t>(streams));
  }
  plan.bitrate = bitrate * streams;
  plan.noise = true;
  plan.packets = 3;
  plan.packetFrames = packetFrames;
  return plan;
}

struct LayoutCase {
  const char* name;
  OpusPlan plan;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

OpusPlan Held(OpusPlan plan, int mode) {
  plan.mode = mode;
  return plan;
}

const LayoutCase kLayouts[] = {
    {"OneStream", NoiseStreams(1, 64000)},
    {"EightStreams", NoiseStreams(8, 64000)},
    {"TwoHundredFiftyFiveStreams", NoiseStreams(255, 64000)},
    {"SurroundEight", testing_support::SurroundEightChannels(450000)},
    {"CeltFramesOf2_5Ms", Held(NoiseStreams(4, 128000, 120), testing_support::kCeltOnly)},
    {"CeltPacketsOf60Ms", Held(NoiseStreams(4, 128000, 2880), testing_support::kCeltOnly)},
    {"SilkPacketsOf60Ms", Held(NoiseStreams(4, 40000, 2880), testing_support::kSilkOnly)},
    {"HybridFramesOf10Ms", Held(NoiseStreams(4, 40000, 480), testing_support::kHybrid)},
};

class EachLayout : public ::testing::TestWithParam<LayoutCase> {};

// Padding the packet's last stream (as libopus pads a multistream packet)
// adds that stream's weight of its bytes and nothing else: the packet was
// read through each stream to the last, not taken as one it cannot read.
TEST_P(EachLayout, IsReadThroughEveryStreamToItsLast) {
  const OpusPlan& plan = GetParam().plan;
  const auto made = EncodeOpusPackets(plan);
  ASSERT_FALSE(made.packets.empty()) << "libopus could not encode it";
  for (const std::vector<uint8_t>& packet : made.packets) {
    const int64_t work = OpusPacketWork(packet, plan.streams);
    EXPECT_LT(work, OpusUnreadPacketWork(plan.streams, plan.packetFrames, static_cast<int64_t>(packet.size())));
    std::vector<uint8_t> padded = packet;
    constexpr int kPadding = 300;
    padded.resize(packet.size() + kPadding);
    ASSERT_EQ(opus_multistream_packet_pad(padded.data(), static_cast<opus_int32>(packet.size()),
                                          static_cast<opus_int32>(padded.size()), plan.streams),
              OPUS_OK);
    const int64_t added = OpusPacketWork(padded, plan.streams) - work;
    EXPECT_TRUE(added == 50 * kPadding || added == 70 * kPadding) << added;
  }
}

// Cut anywhere, or with a byte changed, a packet is still counted, and no
// byte past it is read (the sanitizers would see it).
TEST_P(EachLayout, ADamagedPacketIsCountedWithoutAReadPastIt) {
  const OpusPlan& plan = GetParam().plan;
  const auto made = EncodeOpusPackets(plan);
  ASSERT_FALSE(made.packets.empty()) << "libopus could not encode it";
  const std::vector<uint8_t>& whole = made.packets.back();
  for (size_t size = 0; size < whole.size(); size += 1 + whole.size() / 200) {
    // Its own copy, so that a read past it is one past a block of its own.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_GE(OpusPacketWork(cut, plan.streams), 0);
  }
  for (size_t at = 0; at < whole.size(); at += 1 + whole.size() / 50) {
    for (const uint8_t value : {uint8_t{0}, uint8_t{0xFF}, uint8_t{0xFB}}) {
      std::vector<uint8_t> changed = whole;
      changed[at] = value;
      EXPECT_GE(OpusPacketWork(changed, plan.streams), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EachLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault the weights mend: 255 streams of real CELT frames of 640 bytes
// cost about five times what frames of a few bytes do, for as many frames.
TEST(OpusPacketWork, CostlyFramesCountAboveCheapOnesOfTheSameDuration) {
  const auto cheap = EncodeOpusPackets(NoiseStreams(255, 6000));
  const auto costly = EncodeOpusPackets(Held(NoiseStreams(255, 256000), testing_support::kCeltOnly));
  ASSERT_FALSE(cheap.packets.empty() || costly.packets.empty()) << "libopus could not encode them";
  const int64_t cheapWork = OpusPacketWork(cheap.packets.back(), 255);
  const int64_t costlyWork = OpusPacketWork(costly.packets.back(), 255);
  EXPECT_GE(costly.packets.back().size(), 255u * 600);
  EXPECT_GT(costlyWork, 3 * cheapWork / 2);
}

// Ten seconds of 8 channels at ordinary bitrates, decoded whole: the work
// it is counted a frame stays within what the bound on a whole decode
// allows a frame of ten minutes.
TEST(OpusPacketWork, RealSoundOfEightChannelsStaysWithinTheRateOfTenMinutes) {
  for (const int bitrate : {128000, 256000, 450000, 512000}) {
    SCOPED_TRACE(bitrate);
    OpusPlan plan = testing_support::SurroundEightChannels(bitrate);
    plan.packets = 500;
    const std::vector<uint8_t> file = testing_support::MakeOpusFile(plan);
    ASSERT_FALSE(file.empty()) << "libopus could not encode it";
    std::string error;
    std::unique_ptr<Decoder> decoder = OpenDecoder(FileStream::FromMemory(file), error);
    ASSERT_NE(decoder, nullptr) << error;
    std::vector<float> block(2 * 4096);
    int64_t frames = 0;
    for (int got; (got = decoder->Read(block.data(), 4096)) > 0;) frames += got;
    EXPECT_EQ(frames, decoder->Info().frames);
    // The pre-skip and the decoder's set-up are the second the bound adds.
    const int64_t setUp = plan.streams * kOpusStreamSetUpWork;
    EXPECT_LE(decoder->Work() - setUp, (frames + plan.preSkip) * kOpusEightChannelFrameWork);
  }
}

}  // namespace
}  // namespace platform
