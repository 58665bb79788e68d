// A Vorbis setup header is read whole by our own code before the Vorbis
// library sees it: books and residues past what real encoders write, and
// parts the library would refuse, are refused by name as damaged, in a
// file's first link or any later one, whether the sound is decoded whole or
// streamed; a chained file whose links' headers would cost the reader more
// than the bound is refused, however many links it takes; setups at the
// bounds, every setup the encoder writes, and hundreds of real links pass.
#include "platform/sound/vorbis_setup_bounds.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <string>
#include <tuple>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_mixer.h"
#include "sound_fixtures.h"
#include "vorbis_headers.h"

namespace platform {
namespace {

using testing_support::HostileVorbisSetup;
using testing_support::OggVorbisStream;
using testing_support::VorbisBook;
using testing_support::VorbisLayout;
using testing_support::VorbisResidue;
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
  const std::string error = Refusal(OggVorbisStream(VorbisSetupHeader(setup().books, setup().layout)));
  EXPECT_NE(error.find("damaged Ogg Vorbis header"), std::string::npos) << error;
  EXPECT_NE(error.find(setup().refusal), std::string::npos) << error;
}

TEST_P(HostileSetup, IsRefusedInALaterLinkOfAChainedFile) {
  const Bytes file =
      Chain({PlainStream(), PlainStream(), OggVorbisStream(VorbisSetupHeader(setup().books, setup().layout))});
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
  VorbisLayout layout = {};
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class SetupAtTheBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SetupAtTheBounds, OpensAndPlays) {
  std::string error;
  auto decoder = OpenDecoder(
      FileStream::FromMemory(OggVorbisStream(VorbisSetupHeader(GetParam().books, GetParam().layout))), error);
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
        BoundCase{"MostDimensions", {{2, Bounds::kMostDimensions, 1}}},
        // 64 partitions in 2 dimensions: 4096 words.
        BoundCase{"MostWordsInAResidue", {{4096, 2}}, {.residues = {{.partitions = 64}}}},
        BoundCase{"MostWordsInAllResidues",
                  {{4096, 2}, {2, 1, 1}},
                  {.residues = std::vector<VorbisResidue>(4, {.partitions = 64, .valueBook = 1})}},
        BoundCase{"AFloorOfTypeZero", {{2, 1, 1}}, {.floor0Book = 0}}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

TEST(VorbisSetupCheck, PassesEverySetupTheEncoderWrites) {
  for (int channels : {1, 2, 6}) {
    for (long rate : {8000L, 22050L, 44100L, 96000L}) {
      for (int tenths = -1; tenths <= 10; ++tenths) {
        const float quality = static_cast<float>(tenths) / 10;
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
        VorbisSetupCost cost;
        EXPECT_TRUE(CheckVorbisSetup(packet, channels, error, &cost)) << channels << " channels, " << rate << " Hz, q" << quality
                                                      << ": " << error;
        EXPECT_LE(cost.decodeBytes * 10, Bounds::kMostBytesToDecode);
        EXPECT_LE(cost.residueWords * 10, Bounds::kMostWordsInAllResidues);
        // The books take most of the header: cut in half, it ends within one.
        EXPECT_FALSE(CheckVorbisSetup(std::span(packet).first(packet.size() / 2), channels, error));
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
    EXPECT_FALSE(CheckVorbisSetup(bytes, 1, error)) << words;
    EXPECT_NE(error.find(words), std::string::npos) << error;
  }
}

TEST(VorbisSetupCheck, RefusesWhatTheLibraryWouldRefuseAfterTheBooks) {
  Bytes noFraming = VorbisSetupHeader({{2}});
  noFraming.back() = 0;
  Bytes cutInTheResidue = VorbisSetupHeader({{2}});
  cutInTheResidue.resize(cutInTheResidue.size() - 14);  // the mapping, the mode and a little more
  const std::vector<std::tuple<Bytes, int, const char*>> cases = {
      {noFraming, 1, "framing bit is not set"},
      {cutInTheResidue, 1, "the setup header ends within residue 0"},
      {VorbisSetupHeader({{2}}), 0, "the stream has no channels"},
      {VorbisSetupHeader({{2}}, {.couplings = {{1, 1}}}), 2, "couples channels 1 and 1 of 2"},
  };
  for (const auto& [bytes, channels, words] : cases) {
    std::string error;
    EXPECT_FALSE(CheckVorbisSetup(bytes, channels, error)) << words;
    EXPECT_NE(error.find(words), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(CheckVorbisSetup(VorbisSetupHeader({{2}}, {.couplings = {{0, 1}}}), 2, error)) << error;
}

// Real encoder streams joined one after another, each given its own serial.
Bytes ChainOfEncodedLinks(int links) {
  return Chain(std::vector<Bytes>(static_cast<size_t>(links), testing::Fixture("vorbis").bytes));
}

class ChainOfRealLinks : public ::testing::TestWithParam<int> {};

TEST_P(ChainOfRealLinks, PlaysEveryLink) {
  std::string error;
  auto one = OpenDecoder(FileStream::FromMemory(testing::Fixture("vorbis").bytes), error);
  ASSERT_TRUE(one) << error;
  const int64_t linkFrames = one->Info().frames;
  auto decoder = OpenDecoder(FileStream::FromMemory(ChainOfEncodedLinks(GetParam())), error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->Info().frames, GetParam() * linkFrames);
  // The last link plays, as the first one does.
  std::vector<float> last(2 * 4096), first(2 * 4096);
  ASSERT_TRUE(decoder->Seek((GetParam() - 1) * linkFrames));
  ASSERT_EQ(decoder->Read(last.data(), 4096), 4096);
  ASSERT_EQ(one->Read(first.data(), 4096), 4096);
  EXPECT_EQ(last, first);
}

INSTANTIATE_TEST_SUITE_P(Links, ChainOfRealLinks, ::testing::Values(33, 48, 200));

TEST(ChainedVorbisFile, WhoseLinksEachCostTheReaderMuchOpensAsTheLinksAreSetUpOneAtATime) {
  // Each link's book stores 2^18 values (2 MiB held by the library), within
  // every bound of one setup: the decoder sets up one link at a time, so 40
  // of them cost what one does.
  const Bytes link = OggVorbisStream(VorbisSetupHeader({{32768, 8, 2}}));
  std::string error;
  ASSERT_TRUE(OpenDecoder(FileStream::FromMemory(Chain(std::vector<Bytes>(40, link))), error)) << error;
}

TEST(ChainedVorbisFile, WithALinkCutInItsHeadersIsRefused) {
  Bytes file = ChainOfEncodedLinks(2);
  const Bytes& one = testing::Fixture("vorbis").bytes;
  file.resize(one.size() + 200);  // the second link's first page and a little of its next
  std::string error;
  EXPECT_FALSE(OpenDecoder(FileStream::FromMemory(file), error));
  EXPECT_NE(error.find("damaged Ogg Vorbis file"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
