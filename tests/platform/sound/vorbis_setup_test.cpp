// A Vorbis setup header's codebooks are read by our own code before the
// Vorbis library sees them: books past what real encoders write are refused
// by name as damaged, in a file's first link or any later one, whether the
// sound is decoded whole or streamed; a file of more links than the bound is
// refused; books at the bounds, and every setup the encoder writes, pass.
#include "platform/sound/vorbis_setup_bounds.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <string>
#include <tuple>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/vorbis_link_watch.h"
#include "vorbis_headers.h"

namespace platform {
namespace {

using testing_support::HostileVorbisSetup;
using testing_support::OggVorbisStream;
using testing_support::VorbisBook;
using testing_support::VorbisSetupHeader;
using testing_support::WithOggSerial;

using Bytes = std::vector<uint8_t>;

// The length of the stream OggVorbisStream writes.
constexpr int64_t kStreamFrames = 15 * 128;

Bytes Chain(const std::vector<Bytes>& links) {
  Bytes chained;
  uint32_t serial = 100;
  for (const Bytes& link : links) {
    const Bytes renumbered = WithOggSerial(link, serial++);
    chained.insert(chained.end(), renumbered.begin(), renumbered.end());
  }
  return chained;
}

Bytes PlainStream() { return OggVorbisStream(VorbisSetupHeader({{2}})); }

class HostileSetup : public ::testing::TestWithParam<std::tuple<HostileVorbisSetup, SoundStorage>> {
 protected:
  const HostileVorbisSetup& setup() const { return std::get<0>(GetParam()); }

  // The mixer's load of `file` as the sound kind of the test.
  std::string Refusal(const Bytes& file) {
    HandleRegistry handles;
    SoundMixer mixer(handles, 44100);
    mixer.SetLoadOptions(std::get<1>(GetParam()), false);
    EXPECT_EQ(mixer.LoadFromMemory(file.data(), file.size()), -1);
    return mixer.LastError();
  }
};

TEST_P(HostileSetup, IsRefusedByNameAsDamaged) {
  const std::string error = Refusal(OggVorbisStream(VorbisSetupHeader(setup().books)));
  EXPECT_NE(error.find("damaged Ogg Vorbis header"), std::string::npos) << error;
  EXPECT_NE(error.find(setup().refusal), std::string::npos) << error;
}

TEST_P(HostileSetup, IsRefusedInALaterLinkOfAChainedFile) {
  const Bytes file = Chain({PlainStream(), PlainStream(), OggVorbisStream(VorbisSetupHeader(setup().books))});
  const std::string error = Refusal(file);
  EXPECT_NE(error.find(setup().refusal), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Setups, HostileSetup,
    ::testing::Combine(::testing::ValuesIn(testing_support::HostileVorbisSetups()),
                       ::testing::Values(SoundStorage::Decoded, SoundStorage::Streamed)),
    [](const ::testing::TestParamInfo<HostileSetup::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == SoundStorage::Decoded ? "Decoded" : "Streamed");
    });

struct BoundCase {
  const char* name;
  std::vector<VorbisBook> books;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class SetupAtTheBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SetupAtTheBounds, OpensAndPlays) {
  std::string error;
  auto decoder = OpenDecoder(FileStream::FromMemory(OggVorbisStream(VorbisSetupHeader(GetParam().books))), error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->Info().frames, kStreamFrames);
  std::vector<float> stereo(2 * kStreamFrames + 64);
  EXPECT_EQ(decoder->Read(stereo.data(), kStreamFrames + 32), kStreamFrames);
}

using Bounds = VorbisSetupBounds;
INSTANTIATE_TEST_SUITE_P(
    Bounds, SetupAtTheBounds,
    ::testing::Values(
        BoundCase{"LargestBook", {{Bounds::kMostEntriesInABook}}},
        BoundCase{"MostBooks", std::vector<VorbisBook>(Bounds::kMostBooks, {2})},
        BoundCase{"MostEntries", std::vector<VorbisBook>(Bounds::kMostEntriesInAllBooks / 65536, {65536})},
        BoundCase{"MostLookupValues", {{65536, 16, 1}}},
        BoundCase{"MostStoredValues", {{32768, 8, 2}}},
        BoundCase{"MostDimensions", {{2, Bounds::kMostDimensions, 1}}}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

TEST(VorbisSetupCheck, PassesEverySetupTheEncoderWrites) {
  for (int channels : {1, 2, 6}) {
    for (long rate : {8000L, 22050L, 44100L, 96000L}) {
      for (float quality : {-0.1f, 0.4f, 1.0f}) {
        vorbis_info info;
        vorbis_info_init(&info);
        ASSERT_EQ(vorbis_encode_init_vbr(&info, channels, rate, quality), 0) << channels << " " << rate;
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        ogg_packet identification, comments, setup;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &setup);
        const Bytes packet(setup.packet, setup.packet + setup.bytes);
        std::string error;
        EXPECT_TRUE(CheckVorbisSetup(packet, error)) << channels << " channels, " << rate << " Hz, q" << quality
                                                      << ": " << error;
        // The books take most of the header: cut in half, it ends within one.
        EXPECT_FALSE(CheckVorbisSetup(std::span(packet).first(packet.size() / 2), error));
        EXPECT_NE(error.find("ends within codebook"), std::string::npos) << error;
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
      }
    }
  }
}

TEST(VorbisSetupCheck, RefusesWhatIsNoSetupHeaderOrCodebook) {
  Bytes wrongPattern = VorbisSetupHeader({{2}});
  wrongPattern[8] ^= 0xFF;  // the first book's pattern
  const std::vector<std::pair<Bytes, const char*>> cases = {
      {{}, "not a setup header"},
      {{1, 'v', 'o', 'r', 'b', 'i', 's', 0}, "not a setup header"},
      {{5, 'v', 'o', 'r', 'b', 'i', 's'}, "the setup header is empty"},
      {wrongPattern, "does not start with the codebook pattern"},
  };
  for (const auto& [bytes, words] : cases) {
    std::string error;
    EXPECT_FALSE(CheckVorbisSetup(bytes, error)) << words;
    EXPECT_NE(error.find(words), std::string::npos) << error;
  }
}

TEST(ChainedVorbisFile, OfTheMostLinksPlaysEachLink) {
  std::string error;
  auto decoder =
      OpenDecoder(FileStream::FromMemory(Chain(std::vector<Bytes>(VorbisLinkWatch::kMostLinks, PlainStream()))), error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->Info().frames, VorbisLinkWatch::kMostLinks * kStreamFrames);
}

TEST(ChainedVorbisFile, OfOneLinkMoreIsRefused) {
  std::string error;
  auto decoder = OpenDecoder(
      FileStream::FromMemory(Chain(std::vector<Bytes>(VorbisLinkWatch::kMostLinks + 1, PlainStream()))), error);
  EXPECT_FALSE(decoder);
  EXPECT_NE(error.find("damaged Ogg Vorbis file: more than 32 streams"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
