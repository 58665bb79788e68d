// A packed Ogg or MP3 sound decoded as it is read costs a decode of all of it
// for every look at its end, so a music or ambience opened to be played does
// not look: its open reads its first pages or frames only, and its end is
// where its packets or frames run out. It must still play, seek and loop as the same file whose
// length was found at its open, and its length is found when it is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "decoded_as_read.h"
#include "mp3_file_writer.h"
#include "mixer_test_support.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_mixer.h"
#include "sound_fixtures.h"
#include "vorbis_tones.h"

namespace platform {
namespace {

using testing::DecodedAsReadFile;
using testing::Fixture;

// A voice's reader that reads nothing.
class NothingRead final : public SampleReader {
 public:
  int Read(float*, int) override { return 0; }
  bool Seek(int64_t) override { return true; }
};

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
  // How far apart two plays of the file in the mixer may come out. An MP3
  // decoder's frames after a seek can differ in their last bit from those
  // of a decoder that went on, and the mixer's read ahead restarts its
  // decoder where it stands or not depending on when its thread ran: two
  // plays of one file whose length is known differ so much too.
  float mixedRounding = 0.0f;
  // An MP3 whose info frame counts frames is scanned at its open all the
  // same (see AnMp3WhoseInfoFrameCountsFramesIsScannedAndPlaysTheSame): its
  // length is known, found by a read to its end.
  bool scannedAtOpen = false;
  friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<uint8_t> WithTail(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() + kTail, 0);
  return bytes;
}

// Far below a frame heard one place off in the sweeps (about 0.05).
constexpr float kMp3Rounding = 1e-6f;

// An ID3v2 tag of `padding` zero bytes before the bytes.
std::vector<uint8_t> AfterId3v2Tag(const std::vector<uint8_t>& bytes, size_t padding) {
  std::vector<uint8_t> tagged = {'I', 'D', '3', 3, 0, 0};
  for (const int shift : {21, 14, 7, 0}) tagged.push_back(static_cast<uint8_t>((padding >> shift) & 0x7F));
  tagged.resize(tagged.size() + padding, 0);
  tagged.insert(tagged.end(), bytes.begin(), bytes.end());
  return tagged;
}

// An ID3v1 tag after the bytes: "TAG" and 125 bytes of its fields, which
// hold what looks like the start of an MPEG frame here.
std::vector<uint8_t> WithId3v1Tag(std::vector<uint8_t> bytes) {
  const size_t at = bytes.size();
  bytes.resize(at + 128, 0);
  std::memcpy(bytes.data() + at, "TAG", 3);
  for (size_t i = at + 3; i + 4 <= bytes.size(); i += 4) std::memcpy(bytes.data() + i, "\xFF\xFB\x90\xC4", 4);
  return bytes;
}

const SoundCase kCases[] = {
    {"Vorbis", [] { return WithTail(Fixture("vorbis").bytes); }},
    {"Opus", [] { return WithTail(Fixture("opus").bytes); }},
    {"ChainedVorbis",
     [] { return WithTail(testing::ChainedVorbisTones({{440.0, 30000}, {660.0, 20000}, {880.0, 25000}}, 2, 44100)); }},
    // MP3, trimmed by its info frame's delay and padding, and without one.
    {"Mp3", [] { return WithTail(Fixture("mp3").bytes); }, kMp3Rounding, true},
    {"Mp3Mpeg2Stereo", [] { return WithTail(Fixture("mp3Stereo22050").bytes); }, kMp3Rounding, true},
    {"Mp3WithoutInfoFrame", [] { return WithTail(Fixture("mp3WithoutInfoFrame").bytes); }, kMp3Rounding},
    {"Mp3Mpeg2StereoWithoutInfoFrame",
     [] { return WithTail(testing_support::WithoutInfoFrame(Fixture("mp3Stereo22050").bytes)); }, kMp3Rounding},
    {"Mp3AfterId3v2Tag", [] { return WithTail(AfterId3v2Tag(Fixture("mp3WithoutInfoFrame").bytes, 3000)); },
     kMp3Rounding},
    // An ID3v1 tag ends the file: the scanned decoder leaves its 128 bytes
    // out, the other never gets there.
    {"Mp3WithId3v1Tag", [] { return WithId3v1Tag(WithTail(Fixture("mp3WithoutInfoFrame").bytes)); }, kMp3Rounding},
    {"Mp3TwoFilesJoined",
     [] {
       std::vector<uint8_t> twice = Fixture("mp3WithoutInfoFrame").bytes;
       twice.insert(twice.end(), twice.begin(), twice.end());
       return WithTail(twice);
     },
     kMp3Rounding},
};

class LengthAsPlayed : public ::testing::TestWithParam<SoundCase> {};

TEST_P(LengthAsPlayed, TheOpenReadsOnlyTheFirstPages) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  std::string error;
  std::atomic<int64_t> furthest{0};
  auto played = OpenDecoder(DecodedAsReadFile(bytes, furthest), error, SoundLength::AsPlayed);
  ASSERT_TRUE(played) << error;
  if (GetParam().scannedAtOpen) {
    EXPECT_TRUE(played->Info().lengthKnown);
    EXPECT_EQ(furthest.load(), static_cast<int64_t>(bytes.size()));
    return;
  }
  EXPECT_FALSE(played->Info().lengthKnown);
  EXPECT_EQ(played->Info().frames, kLengthNotYetKnown);
  EXPECT_LE(furthest.load(), int64_t{256} << 10) << "the open read towards the end of " << bytes.size() << " bytes";

  // Loaded by the mixer as music is, its open reads as little (the voice's
  // own reads go to a reader that reads nothing here).
  {
    HandleRegistry handles;
    SoundMixer mixer(handles, 44100);
    mixer.WrapStreamReaders([](std::unique_ptr<SampleReader>) -> std::unique_ptr<SampleReader> {
      return std::make_unique<NothingRead>();
    });
    mixer.SetLoadOptions(SoundStorage::Streamed, true);
    std::atomic<int64_t> loaded{0};
    ASSERT_GT(mixer.Load(DecodedAsReadFile(bytes, loaded)), 0) << mixer.LastError();
    EXPECT_LE(loaded.load(), int64_t{256} << 10) << "the mixer's load read towards the end";
  }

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

  // Seeks, back from the end, to a loop's start and back into the middle,
  // land on the same frames; so do they from a fresh open, the first of
  // them forward past all that was read. (An MP3 decoder's rounding after a
  // seek depends on what it decoded before: each is compared with a decoder
  // that went the same way.)
  std::atomic<int64_t> freshFurthest{0};
  auto fresh = OpenDecoder(DecodedAsReadFile(bytes, freshFurthest), error, SoundLength::AsPlayed);
  auto freshKnown = OpenDecoder(FileStream::FromMemory(bytes), error);
  ASSERT_TRUE(fresh && freshKnown) << error;
  const std::pair<Decoder*, Decoder*> pairs[] = {{played.get(), known.get()}, {fresh.get(), freshKnown.get()}};
  for (const auto& [seeking, reference] : pairs) {
    SCOPED_TRACE(seeking == fresh.get() ? "from a fresh open" : "after the play to the end");
    for (const int64_t frame : {length - 1500, int64_t{0}, known->Info().tags.start, length / 2, length / 3}) {
      SCOPED_TRACE(frame);
      ASSERT_TRUE(reference->Seek(frame));
      ASSERT_TRUE(seeking->Seek(frame));
      EXPECT_EQ(ReadFrames(*seeking, 1000), ReadFrames(*reference, 1000));
    }
  }
  // Past the end, where a length found at the open refuses the seek, nothing is left to play.
  const bool sought = played->Seek(length + 5000);
  if (GetParam().scannedAtOpen) {
    EXPECT_FALSE(sought);
  } else {
    EXPECT_TRUE(ReadFrames(*played).empty());
  }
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
    const std::vector<float> played = render(DecodedAsReadFile(bytes, furthest), loopTags, &furthest);
    if (GetParam().mixedRounding == 0.0f) {
      EXPECT_EQ(played, reference);
      continue;
    }
    ASSERT_EQ(played.size(), reference.size());
    float furthestApart = 0.0f;
    for (size_t i = 0; i < played.size(); ++i)
      furthestApart = std::max(furthestApart, std::abs(played[i] - reference[i]));
    EXPECT_LE(furthestApart, GetParam().mixedRounding);
  }
}

// Loaded to be played, the file's length is not known yet: nothing is kept
// for the file then (the bound that stands for it is months long), and the
// length asked of the file is its own.
TEST_P(LengthAsPlayed, ALoadThatLeftTheLengthUnknownKeepsNoneForItsFile) {
  const std::vector<uint8_t> bytes = GetParam().bytes();
  std::string error;
  auto known = OpenDecoder(FileStream::FromMemory(bytes), error);
  ASSERT_TRUE(known) << error;
  const FileIdentity identity{5, 6, 7};
  const auto packed = [&bytes, &identity] {
    std::unique_ptr<FileStream> file =
        FileStream::FromSource(std::make_unique<testing::DecodedAsRead>(bytes), static_cast<int64_t>(bytes.size()));
    file->SetIdentity(identity);
    return SoundFile(std::move(file));
  };
  HandleRegistry handles;
  SoundMixer mixer(handles, known->Info().rate);
  mixer.SetLoadOptions(SoundStorage::Streamed, true);
  ASSERT_GE(mixer.Load(packed()), 0) << mixer.LastError();
  EXPECT_EQ(mixer.KnownLengthOf(identity).has_value(), GetParam().scannedAtOpen)
      << "kept the bound that stands for a length not known yet, or not the length found";
  const LearnedLength length = mixer.LengthOfFile(packed());
  EXPECT_EQ(length.frames, known->Info().frames);
  EXPECT_EQ(length.rate, known->Info().rate);
}

INSTANTIATE_TEST_SUITE_P(PackedAndDecodedAsRead, LengthAsPlayed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// An MP3 whose info frame counts frames trims its delay and padding only
// where the stream holds them, which a scan finds: opened to be played, it
// is scanned at its open all the same (the file read through), and plays
// the same frames.
TEST(LengthAsPlayed, AnMp3WhoseInfoFrameCountsFramesIsScannedAndPlaysTheSame) {
  const std::vector<uint8_t>& whole = Fixture("mp3").bytes;
  std::vector<uint8_t> twice = whole;
  twice.insert(twice.end(), whole.begin(), whole.end());
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"whole", whole},
      {"MPEG-2", Fixture("mp3Stereo22050").bytes},
      {"followed by zeros", WithTail(whole)},
      {"joined to itself", twice},
      {"cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
      {"its last byte cut", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto known = OpenDecoder(FileStream::FromMemory(c.bytes), error);
    ASSERT_TRUE(known) << error;
    std::atomic<int64_t> furthest{0};
    auto played = OpenDecoder(DecodedAsReadFile(c.bytes, furthest), error, SoundLength::AsPlayed);
    ASSERT_TRUE(played) << error;
    EXPECT_TRUE(played->Info().lengthKnown);
    EXPECT_EQ(furthest.load(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(played->Info().frames, known->Info().frames);
    EXPECT_EQ(ReadFrames(*played), ReadFrames(*known));
  }
}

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
