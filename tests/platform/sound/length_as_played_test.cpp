// A packed Ogg sound decoded as it is read costs a decode of all of it for
// every look at its end, so a music or ambience opened to be played does not
// look: its open reads its first pages only, and its end is where its
// packets run out. It must still play, seek and loop as the same file whose
// length was found at its open, and its length is found when it is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "mixer_test_support.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_mixer.h"
#include "sound_fixtures.h"
#include "vorbis_tones.h"

namespace platform {
namespace {

using testing::Fixture;

// The bytes of a packed file decoded as it is read, noting the furthest
// byte any read reached.
class DecodedAsRead final : public ByteSource {
 public:
  DecodedAsRead(std::vector<uint8_t> bytes, std::atomic<int64_t>& furthest)
      : bytes_(std::move(bytes)), furthest_(furthest) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    int64_t seen = furthest_.load();
    while (offset + bytes > seen && !furthest_.compare_exchange_weak(seen, offset + bytes)) {
    }
    return bytes;
  }
  bool DecodesToReadAhead() const override { return true; }

 private:
  std::vector<uint8_t> bytes_;
  std::atomic<int64_t>& furthest_;
};

SoundFile DecodedAsReadFile(const std::vector<uint8_t>& bytes, std::atomic<int64_t>& furthest) {
  return FileStream::FromSource(std::make_unique<DecodedAsRead>(bytes, furthest), static_cast<int64_t>(bytes.size()));
}

std::vector<float> ReadFrames(Decoder& decoder, int64_t most = INT64_MAX) {
  std::vector<float> all;
  std::vector<float> chunk(2 * 1000);
  while (static_cast<int64_t>(all.size() / 2) < most) {
    const int got = decoder.Read(chunk.data(), static_cast<int>(std::min<int64_t>(1000, most - all.size() / 2)));
    if (got <= 0) break;
    all.insert(all.end(), chunk.begin(), chunk.begin() + 2 * got);
  }
  return all;
}

// Followed by this many zeros, a file's end lies far past its sound: the
// look at the end (or a read through to it) cannot pass unseen.
constexpr size_t kTail = size_t{4} << 20;

struct SoundCase {
  const char* name;
  std::vector<uint8_t> (*bytes)();
  friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<uint8_t> WithTail(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() + kTail, 0);
  return bytes;
}

const SoundCase kCases[] = {
    {"Vorbis", [] { return WithTail(Fixture("vorbis").bytes); }},
    {"Opus", [] { return WithTail(Fixture("opus").bytes); }},
    {"ChainedVorbis",
     [] { return WithTail(testing::ChainedVorbisTones({{440.0, 30000}, {660.0, 20000}, {880.0, 25000}}, 2, 44100)); }},
};

class LengthAsPlayed : public ::testing::TestWithParam<SoundCase> {};

TEST_P(LengthAsPlayed, TheOpenReadsOnlyTheFirstPages) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  std::string error;
  std::atomic<int64_t> furthest{0};
  auto played = OpenDecoder(DecodedAsReadFile(bytes, furthest), error, SoundLength::AsPlayed);
  ASSERT_TRUE(played) << error;
  EXPECT_FALSE(played->Info().lengthKnown);
  EXPECT_EQ(played->Info().frames, kLengthNotYetKnown);
  EXPECT_LE(furthest.load(), int64_t{256} << 10) << "the open read towards the end of " << bytes.size() << " bytes";

  // Opened to be measured, the same file is read to its end; a file that
  // is not decoded as it is read keeps its cheap look at the end.
  std::atomic<int64_t> measured{0};
  auto atOpen = OpenDecoder(DecodedAsReadFile(bytes, measured), error, SoundLength::AtOpen);
  ASSERT_TRUE(atOpen) << error;
  EXPECT_TRUE(atOpen->Info().lengthKnown);
  EXPECT_EQ(measured.load(), static_cast<int64_t>(bytes.size()));
  auto inMemory = OpenDecoder(FileStream::FromMemory(bytes), error, SoundLength::AsPlayed);
  ASSERT_TRUE(inMemory) << error;
  EXPECT_TRUE(inMemory->Info().lengthKnown);
  EXPECT_EQ(inMemory->Info().frames, atOpen->Info().frames);
}

TEST_P(LengthAsPlayed, PlaysAndSeeksAsTheFileWhoseLengthWasFound) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  std::string error;
  auto known = OpenDecoder(FileStream::FromMemory(bytes), error);
  ASSERT_TRUE(known) << error;
  std::atomic<int64_t> furthest{0};
  auto played = OpenDecoder(DecodedAsReadFile(bytes, furthest), error, SoundLength::AsPlayed);
  ASSERT_TRUE(played) << error;
  const int64_t length = known->Info().frames;
  EXPECT_EQ(played->Info().rate, known->Info().rate);
  EXPECT_EQ(played->Info().channels, known->Info().channels);
  EXPECT_EQ(played->Info().tags.start, known->Info().tags.start);
  EXPECT_EQ(played->Info().tags.length, known->Info().tags.length);

  const std::vector<float> all = ReadFrames(*known);
  ASSERT_EQ(static_cast<int64_t>(all.size() / 2), length);
  EXPECT_EQ(ReadFrames(*played), all) << "every frame, and the end where the packets run out";

  // Seeks, back from the end and to a loop's start, land on the same frames.
  for (const int64_t frame : {length - 1500, int64_t{0}, known->Info().tags.start, length / 2}) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(known->Seek(frame));
    ASSERT_TRUE(played->Seek(frame));
    EXPECT_EQ(ReadFrames(*played, 1000), ReadFrames(*known, 1000));
  }
  // Past the end, where a length found at the open refuses the seek, nothing is left to play.
  played->Seek(length + 5000);
  EXPECT_TRUE(ReadFrames(*played).empty());
}

// Played by the mixer as music is, looping at its end, the sound's end
// learned on the first pass sends every later pass back to the loop's
// start as the length found at the open does; asked for, its length is
// found, once.
TEST_P(LengthAsPlayed, LoopsInTheMixerAsTheFileWhoseLengthWasFound) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  std::string error;
  auto known = OpenDecoder(FileStream::FromMemory(bytes), error);
  ASSERT_TRUE(known) << error;
  const int rate = known->Info().rate;
  const int64_t length = known->Info().frames;

  auto render = [&](SoundFile file, bool loopTags, std::atomic<int64_t>* furthest) {
    HandleRegistry handles;
    SoundMixer mixer(handles, rate);
    mixer.SetRenderWaitsForFiles(true);
    mixer.SetLoadOptions(SoundStorage::Streamed, !loopTags);
    const int sound = mixer.Load(std::move(file));
    EXPECT_GE(sound, 0) << mixer.LastError();
    mixer.Play(sound, PlayMode::Loop, true);
    std::vector<float> out(2 * static_cast<size_t>(length * 5 / 2));
    mixer.Render(out.data(), static_cast<int>(out.size() / 2));
    if (furthest != nullptr) {
      const int64_t beforeAsking = furthest->load();
      EXPECT_EQ(mixer.TotalFrames(sound), length);
      EXPECT_EQ(mixer.TotalTimeMs(sound), length * 1000 / rate);
      EXPECT_EQ(furthest->load(), std::max<int64_t>(beforeAsking, static_cast<int64_t>(bytes.size())))
          << "measured by reading to the end";
    }
    return out;
  };
  for (const bool loopTags : {false, true}) {
    SCOPED_TRACE(loopTags ? "looping by its tags" : "looping at its end");
    std::atomic<int64_t> furthest{0};
    const std::vector<float> reference = render(FileStream::FromMemory(bytes), loopTags, nullptr);
    EXPECT_EQ(render(DecodedAsReadFile(bytes, furthest), loopTags, &furthest), reference);
  }
}

INSTANTIATE_TEST_SUITE_P(PackedAndDecodedAsRead, LengthAsPlayed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// A sound effect is decoded whole at its load: it needs its length, and
// reads the file through whatever it costs.
TEST(LengthAsPlayed, SoundsDecodedWholeFindItAtTheirLoad) {
  std::atomic<int64_t> furthest{0};
  const std::vector<uint8_t> bytes = WithTail(Fixture("vorbis").bytes);
  HandleRegistry handles;
  SoundMixer mixer(handles, 44100);
  mixer.SetLoadOptions(SoundStorage::Decoded, false);
  const int sound = mixer.Load(DecodedAsReadFile(bytes, furthest));
  ASSERT_GE(sound, 0) << mixer.LastError();
  EXPECT_EQ(mixer.TotalFrames(sound), Fixture("vorbis").frames);
}

}  // namespace
}  // namespace platform
