#include "platform/sound/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/files/file_stream.h"
#include "decoded_as_read.h"
#include "mixer_test_support.h"
#include "platform/sound/loop_tags.h"
#include "platform/sound/stream_cursor.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "sound_fixtures.h"

namespace platform {
namespace {

using testing::Fixture;
using testing::FixtureNames;
using testing::SoundFixture;

SoundFile FileOf(const std::vector<uint8_t>& bytes) { return FileStream::FromMemory(bytes); }

// Bytes read as a file on disk or in an archive is, through ReadAt, counting
// the reads.
class CountedBytes final : public ByteSource {
 public:
  CountedBytes(std::vector<uint8_t> bytes, std::atomic<int>& reads) : bytes_(std::move(bytes)), reads_(reads) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    reads_.fetch_add(1);
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    return bytes;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::atomic<int>& reads_;
};

SoundFile LyingFileOf(const std::vector<uint8_t>& bytes, std::atomic<int>& reads) {
  const auto size = static_cast<int64_t>(bytes.size());
  return FileStream::FromSource(std::make_unique<CountedBytes>(bytes, reads), size);
}

std::vector<float> ReadAll(Decoder& decoder, int64_t limit = 10'000'000) {
  std::vector<float> all;
  std::vector<float> chunk(2 * 1000);
  while (static_cast<int64_t>(all.size()) < 2 * limit) {
    const int got = decoder.Read(chunk.data(), 1000);
    if (got <= 0) break;
    all.insert(all.end(), chunk.begin(), chunk.begin() + 2 * got);
  }
  return all;
}

// ---- Telling the format by its first bytes ----

struct MagicCase {
  const char* name;
  std::string bytes;
  SoundFormat format;
  friend void PrintTo(const MagicCase& c, std::ostream* os) { *os << c.name; }
};

std::string OggPage(const std::string& packetStart) {
  std::string page = "OggS";
  page.append(22, '\0');
  page.push_back('\x01');  // one segment
  page.push_back('\x1e');
  return page + packetStart;
}

class FormatDetection : public ::testing::TestWithParam<MagicCase> {};

TEST_P(FormatDetection, IsByMagicBytes) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(DetectSoundFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Magic, FormatDetection,
    ::testing::Values(MagicCase{"RiffWave", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), SoundFormat::Wav},
                      MagicCase{"RiffNotWave", std::string("RIFF\x10\0\0\0AVI LIST", 16), SoundFormat::Unknown},
                      MagicCase{"OggVorbis", OggPage("\x01vorbis"), SoundFormat::Vorbis},
                      MagicCase{"OggOpus", OggPage("OpusHead"), SoundFormat::Opus},
                      MagicCase{"OggTheora", OggPage("\x80theora"), SoundFormat::Unknown},
                      MagicCase{"Id3Tag", "ID3\x04\0\0\0\0\0\0", SoundFormat::Mp3},
                      MagicCase{"MpegFrame", "\xFF\xFB\x90\x64", SoundFormat::Mp3},
                      MagicCase{"BadMpegBitrate", "\xFF\xFB\xF0\x64", SoundFormat::Unknown},
                      MagicCase{"StandardMidiFile", std::string("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0", 14),
                                SoundFormat::Unknown},
                      MagicCase{"PngImage", "\x89PNG\r\n\x1a\n", SoundFormat::Unknown},
                      MagicCase{"TooShort", "Og", SoundFormat::Unknown}, MagicCase{"Empty", "", SoundFormat::Unknown}),
    [](const ::testing::TestParamInfo<MagicCase>& info) { return std::string(info.param.name); });

// ---- Loop tags in a file's comments ----

struct LoopTagCase {
  const char* comment;
  int64_t start, length;
};

TEST(LoopTagComments, AreReadInAnyLetterCase) {
  const LoopTagCase cases[] = {
      {"LOOPSTART=11025", 11025, 0}, {"loopstart=11025", 11025, 0}, {"LoopStart=11025", 11025, 0},
      {"LOOPLENGTH=22050", 0, 22050}, {"looplength=22050", 0, 22050},
  };
  for (const LoopTagCase& c : cases) {
    LoopTags tags;
    ReadLoopTagComment(c.comment, tags);
    EXPECT_EQ(tags.start, c.start) << c.comment;
    EXPECT_EQ(tags.length, c.length) << c.comment;
  }
}

// ---- Each format ----

class EachFormat : public ::testing::TestWithParam<std::string> {
 protected:
  const SoundFixture& fixture() const { return Fixture(GetParam()); }
  std::unique_ptr<Decoder> Open() const {
    std::string error;
    auto decoder = OpenDecoder(FileOf(fixture().bytes), error);
    EXPECT_TRUE(decoder) << error;
    return decoder;
  }
};

TEST_P(EachFormat, OpensWithTheRateAndLengthOfTheFile) {
  ASSERT_FALSE(fixture().bytes.empty()) << "fixture not made";
  auto decoder = Open();
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->Info().rate, fixture().rate);
  if (fixture().frames > 0) EXPECT_EQ(decoder->Info().frames, fixture().frames);
  else EXPECT_NEAR(decoder->Info().frames, fixture().rate, 2100);  // block padding of ADPCM and MP3
  EXPECT_EQ(decoder->Info().tags.start, fixture().loopStart);
  EXPECT_EQ(decoder->Info().tags.length, fixture().loopLength);
}

TEST_P(EachFormat, ReadsTheFramesItAnnouncesAndTheyAreNotSilent) {
  auto decoder = Open();
  ASSERT_TRUE(decoder);
  const std::vector<float> all = ReadAll(*decoder);
  EXPECT_EQ(static_cast<int64_t>(all.size() / 2), decoder->Info().frames);
  float peak = 0.0f;
  for (float v : all) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LT(peak, 0.8f);
}

// Error between 64 frames read after a seek and the reference `shift`
// frames away from the target.
double Mismatch(const std::vector<float>& got, const std::vector<float>& reference, int64_t target, int shift) {
  double sum = 0.0;
  for (int i = 0; i < 128; ++i) {
    const int64_t at = 2 * (target + shift) + i;
    if (at < 0 || at >= static_cast<int64_t>(reference.size())) return 1e9;
    sum += std::fabs(got[i] - reference[at]);
  }
  return sum;
}

TEST_P(EachFormat, SeeksAreSampleExact) {
  auto whole = Open();
  ASSERT_TRUE(whole);
  const std::vector<float> reference = ReadAll(*whole);
  const int64_t frames = static_cast<int64_t>(reference.size() / 2);
  // Opus converges again after a seek instead of repeating the linear decode
  // bit for bit; there the frames must match best at no slip at all.
  const bool exact = GetParam() != "opus";
  for (int64_t target : {int64_t{0}, int64_t{777}, frames / 3 + 1, frames / 2 + 3, frames - 100}) {
    auto decoder = Open();
    ASSERT_TRUE(decoder->Seek(target)) << target;
    std::vector<float> got(2 * 64);
    ASSERT_EQ(decoder->Read(got.data(), 64), 64);
    const double aligned = Mismatch(got, reference, target, 0);
    if (exact) {
      EXPECT_LT(aligned, 1e-3) << "seek to " << target;
    } else {
      EXPECT_LT(aligned, 128 * 0.03) << "seek to " << target;
      for (int shift : {-2, -1, 1, 2}) EXPECT_LT(aligned, Mismatch(got, reference, target, shift)) << target;
    }
  }
}

// A file that lies on disk or in an archive is read a window at a time; what
// the decoder makes of it is what it makes of the same bytes in memory, read
// straight through and after seeks.
TEST_P(EachFormat, ReadWhereItLiesDecodesAsInMemory) {
  auto held = Open();
  ASSERT_TRUE(held);
  const std::vector<float> reference = ReadAll(*held);
  std::atomic<int> reads{0};
  const SoundFile lying = LyingFileOf(fixture().bytes, reads);
  std::string error;
  auto decoder = OpenDecoder(lying, error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(ReadAll(*decoder), reference);
  const int64_t frames = static_cast<int64_t>(reference.size() / 2);
  for (int64_t target : {frames / 2 + 3, int64_t{777}, int64_t{0}, frames - 100}) {
    auto moved = OpenDecoder(lying, error);
    auto heldMoved = Open();
    ASSERT_TRUE(moved && heldMoved) << error;
    ASSERT_TRUE(moved->Seek(target) && heldMoved->Seek(target)) << target;
    std::vector<float> got(2 * 64), expected(2 * 64);
    ASSERT_EQ(moved->Read(got.data(), 64), heldMoved->Read(expected.data(), 64));
    EXPECT_EQ(got, expected) << "after a seek to " << target;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, EachFormat, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// On slow storage each system read waits: a sound is read in as few reads
// as its bytes allow, however little the decoder asks for at a time.
TEST(ReadsOfASoundFile, GoAWindowAtATime) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"a long WAV", testing::CountingWav(400000, 8000)}};
  for (const std::string& name : FixtureNames()) files.emplace_back(name, Fixture(name).bytes);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    std::atomic<int> reads{0};
    std::string error;
    auto decoder = OpenDecoder(LyingFileOf(bytes, reads), error);
    ASSERT_TRUE(decoder) << error;
    ReadAll(*decoder);
    // Each window once, and a few more for the looks a decoder takes at the
    // file's end or back at its start when it opens.
    const int windows = static_cast<int>((bytes.size() + StreamCursor::kWindowBytes - 1) / StreamCursor::kWindowBytes);
    EXPECT_LE(reads.load(), windows + 3) << "in " << bytes.size() << " bytes";
  }
}

// An Ogg file whose reads fail past its first bytes (a packed file's reads
// at a stop of the program), with a long tail after it: the search for the
// last page fails at the first failed read, instead of taking it for the end
// of the file and reading on through all the tail.
TEST(ReadsOfASoundFile, ThatFailEndAnOggSearchAtOnce) {
  class FailingTail final : public ByteSource {
   public:
    FailingTail(std::vector<uint8_t> bytes, std::atomic<int>& reads) : bytes_(std::move(bytes)), reads_(reads) {}
    int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
      reads_.fetch_add(1);
      if (offset >= static_cast<int64_t>(bytes_.size())) return -1;
      const int64_t count = std::min<int64_t>(bytes, static_cast<int64_t>(bytes_.size()) - offset);
      std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(count));
      return count;
    }

   private:
    std::vector<uint8_t> bytes_;
    std::atomic<int>& reads_;
  };
  for (const char* name : {"vorbis", "opus"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>& ogg = Fixture(name).bytes;
    std::atomic<int> reads{0};
    const int64_t size = static_cast<int64_t>(ogg.size()) + (int64_t{64} << 20);
    std::string error;
    EXPECT_FALSE(OpenDecoder(FileStream::FromSource(std::make_unique<FailingTail>(ogg, reads), size), error));
    EXPECT_LT(reads.load(), 20) << "the search went on past a failed read";
    EXPECT_EQ(error, kArchiveUnreadable) << "a failed read is no damage of the file";
  }
}

// Bytes after an Ogg file's last page (zeros, the tail of another file, a
// piece of a page) change nothing of the sound, and the open reads them
// about once, whatever they hold.
TEST(BytesAfterTheLastPage, ChangeNothingAndAreReadAboutOnce) {
  class CountedBytesRead final : public ByteSource {
   public:
    CountedBytesRead(std::vector<uint8_t> bytes, std::atomic<int64_t>& read) : bytes_(std::move(bytes)), read_(read) {}
    int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
      read_.fetch_add(bytes);
      std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
      return bytes;
    }

   private:
    std::vector<uint8_t> bytes_;
    std::atomic<int64_t>& read_;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> tail;
  } tails[] = {
      {"a few zeros", std::vector<uint8_t>(100, 0)},
      {"4 MiB of zeros", std::vector<uint8_t>(size_t{4} << 20, 0)},
      {"4 MiB of capture patterns", [] {
         std::vector<uint8_t> tail;
         while (tail.size() < (size_t{4} << 20)) tail.insert(tail.end(), {'O', 'g', 'g', 'S', 0, 0, 0});
         return tail;
       }()},
      {"the first half of a file's first page", std::vector<uint8_t>(Fixture("vorbis").bytes.begin(),
                                                                   Fixture("vorbis").bytes.begin() + 40)},
  };
  for (const char* name : {"vorbis", "opus"}) {
    const std::vector<uint8_t>& ogg = Fixture(name).bytes;
    std::string error;
    auto plain = OpenDecoder(FileOf(ogg), error);
    ASSERT_TRUE(plain) << error;
    const std::vector<float> reference = ReadAll(*plain);
    for (const auto& tail : tails) {
      SCOPED_TRACE(std::string(name) + " followed by " + tail.what);
      std::vector<uint8_t> bytes = ogg;
      bytes.insert(bytes.end(), tail.tail.begin(), tail.tail.end());
      std::atomic<int64_t> read{0};
      const auto size = static_cast<int64_t>(bytes.size());
      auto decoder = OpenDecoder(FileStream::FromSource(std::make_unique<CountedBytesRead>(bytes, read), size), error);
      ASSERT_TRUE(decoder) << error;
      EXPECT_LE(read.load(), 2 * size + (int64_t{1} << 20)) << "the open read the file over and over";
      EXPECT_EQ(decoder->Info().frames, plain->Info().frames);
      EXPECT_EQ(ReadAll(*decoder), reference);
    }
  }
}

// The search for the last page asks the program's stop between its pieces:
// a stop ends the open, which says so (and not that the file is damaged).
TEST(BytesAfterTheLastPage, TheSearchEndsAtAStop) {
  for (const char* name : {"vorbis", "opus"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = Fixture(name).bytes;
    bytes.resize(bytes.size() + (size_t{8} << 20), 0);
    InstallTerminationHandlers();
    int asked = 0;
    WatchSteps([&asked](StoppableWork work) {
      if (work == StoppableWork::SoundDecode && ++asked == 3) raise(SIGTERM);
    });
    std::string error;
    const auto decoder = OpenDecoder(FileOf(bytes), error);
    WatchSteps({});
    ForgetTerminationRequest();
    EXPECT_FALSE(decoder);
    EXPECT_EQ(asked, 3) << "the search went on after the stop";
    EXPECT_EQ(error, kSoundOpenStopped);
  }
}

// A packed file decoded as it is read fails its reads once the program is
// ending. A stop asked while an Ogg file's end is searched, or while its
// first pages are read, is told as the stop, not as a file that could not
// be read.
TEST(BytesAfterTheLastPage, AStopWhosePackedReadsFailIsToldAsAStop) {
  const struct {
    const char* when;
    int askedBeforeStop;
  } moments[] = {{"as its reading begins", 1}, {"while it is read through to find its end", 40}};
  for (const char* name : {"vorbis", "opus"}) {
    for (const auto& moment : moments) {
      SCOPED_TRACE(std::string(name) + ", a stop " + moment.when);
      std::vector<uint8_t> bytes = Fixture(name).bytes;
      bytes.resize(bytes.size() + (size_t{8} << 20), 0);
      InstallTerminationHandlers();
      int asked = 0;
      WatchSteps([&asked, &moment](StoppableWork work) {
        if (work == StoppableWork::SoundDecode && ++asked == moment.askedBeforeStop) raise(SIGTERM);
      });
      const auto size = static_cast<int64_t>(bytes.size());
      std::string error;
      const auto decoder =
          OpenDecoder(FileStream::FromSource(std::make_unique<testing::FailingAtTheStop>(std::move(bytes)), size), error);
      WatchSteps({});
      ForgetTerminationRequest();
      EXPECT_FALSE(decoder);
      EXPECT_EQ(error, kSoundOpenStopped);
    }
  }
}

// A packed file's decode asks the program's stop itself, between pieces of
// its decode, and fails every read from the stop on: the sound's open may
// meet the stop there first. Met at the open's first read, or while the
// file is read through for its length (an MP3 whose info frame counts its
// frames is scanned, an Ogg file searched for its last page), it is told
// as the stop, not as an empty or a damaged file.
TEST(AStopHeardByAPackedFilesDecode, IsToldAsAStop) {
  class StopHeardAtRead final : public ByteSource {
   public:
    StopHeardAtRead(std::vector<uint8_t> bytes, int stopAt) : bytes_(std::move(bytes)), stopAt_(stopAt) {}
    int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
      if (reads_.fetch_add(1) + 1 == stopAt_) raise(SIGTERM);
      if (StopRequested()) return -1;
      std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
      return bytes;
    }

   private:
    std::vector<uint8_t> bytes_;
    int stopAt_;
    mutable std::atomic<int> reads_{0};
  };
  const struct {
    const char* when;
    int stopAt;
  } moments[] = {{"at its first read", 1}, {"at its second read", 2}, {"while it is read through", 8}};
  for (const char* name : {"mp3", "vorbis", "opus"}) {
    for (const auto& moment : moments) {
      SCOPED_TRACE(std::string(name) + ", a stop " + moment.when);
      // Long enough to be read in many pieces: the MP3 joined to itself
      // (its scan reads all of it), an Ogg file with a long tail.
      std::vector<uint8_t> bytes = Fixture(name).bytes;
      if (std::string(name) == "mp3") {
        const std::vector<uint8_t>& once = Fixture(name).bytes;
        while (bytes.size() < (size_t{2} << 20)) bytes.insert(bytes.end(), once.begin(), once.end());
      } else {
        bytes.resize(bytes.size() + (size_t{8} << 20), 0);
      }
      const auto size = static_cast<int64_t>(bytes.size());
      InstallTerminationHandlers();
      std::string error;
      const auto decoder =
          OpenDecoder(FileStream::FromSource(std::make_unique<StopHeardAtRead>(std::move(bytes), moment.stopAt), size),
                      error);
      const bool stopped = StopRequested();
      ForgetTerminationRequest();
      ASSERT_TRUE(stopped) << "the open ended before the stop";
      EXPECT_FALSE(decoder);
      EXPECT_EQ(error, kSoundOpenStopped);
    }
  }
}

// Mono files (every fixture but the stereo WAV) come out as stereo frames
// with the one channel on both sides.
TEST(ChannelLayout, EveryMonoFileIsHeardInBothEars) {
  int monoFiles = 0;
  for (const std::string& name : FixtureNames()) {
    SCOPED_TRACE(name);
    std::string error;
    auto decoder = OpenDecoder(FileOf(Fixture(name).bytes), error);
    ASSERT_TRUE(decoder) << error;
    if (decoder->Info().channels != 1) continue;
    ++monoFiles;
    const std::vector<float> all = ReadAll(*decoder);
    size_t unlike = 0;
    float rightPeak = 0.0f;
    for (size_t frame = 0; frame < all.size() / 2; ++frame) {
      unlike += all[2 * frame + 1] != all[2 * frame] ? 1 : 0;
      rightPeak = std::max(rightPeak, std::fabs(all[2 * frame + 1]));
    }
    EXPECT_EQ(unlike, 0u) << "frames whose right side is not the left";
    EXPECT_GT(rightPeak, 0.3f);
  }
  EXPECT_EQ(monoFiles, static_cast<int>(FixtureNames().size()) - 1);
}

// ---- Damaged input ----

// Truncated, corrupted and random images: a clear refusal or a decoder that
// reads to its end; never a crash (the sanitizer build checks the reads).
class DamagedFormat : public EachFormat {};

void ExerciseIfOpened(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto decoder = OpenDecoder(FileOf(bytes), error);
  if (!decoder) {
    EXPECT_FALSE(error.empty());
    return;
  }
  // What opens is a sound: a rate and channels the mixer can take, and
  // finite samples (damage may make noise, never NaN or infinity).
  EXPECT_GT(decoder->Info().rate, 0);
  EXPECT_TRUE(decoder->Info().channels == 1 || decoder->Info().channels == 2) << decoder->Info().channels;
  EXPECT_GE(decoder->Info().frames, 0);
  const auto finite = [](const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); });
  };
  EXPECT_TRUE(finite(ReadAll(*decoder, 200000)));
  decoder->Seek(decoder->Info().frames / 2);
  EXPECT_TRUE(finite(ReadAll(*decoder, 200000)));
}

TEST_P(DamagedFormat, TruncatedFilesAreRefusedOrReadSafely) {
  const std::vector<uint8_t>& bytes = fixture().bytes;
  ASSERT_FALSE(bytes.empty());
  for (size_t size : {size_t{4}, size_t{30}}) {
    std::string error;
    EXPECT_FALSE(OpenDecoder(FileOf({bytes.begin(), bytes.begin() + size}), error)) << size;
  }
  for (size_t size : {size_t{100}, size_t{500}, bytes.size() / 2, bytes.size() - 1})
    ExerciseIfOpened({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)});
}

TEST_P(DamagedFormat, CorruptedFilesAreRefusedOrReadSafely) {
  const std::vector<uint8_t>& original = fixture().bytes;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 12; ++round) {
    std::vector<uint8_t> bytes = original;
    // Keep the magic so the format's own decoder meets the damage.
    for (int flips = 0; flips < 20; ++flips) bytes[8 + next() % (bytes.size() - 8)] = static_cast<uint8_t>(next() >> 16);
    ExerciseIfOpened(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFormat, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(DamagedInput, GarbageBehindEachMagicIsRefused) {
  uint32_t seed = 99;
  for (const std::string& magic : {std::string("RIFF\0\1\0\0WAVE", 12), OggPage("\x01vorbis"), OggPage("OpusHead"),
                                   std::string("ID3"), std::string("\xFF\xFB\x90\x64"), std::string()}) {
    std::vector<uint8_t> bytes(magic.begin(), magic.end());
    for (int i = 0; i < 4000; ++i) bytes.push_back(static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16));
    std::string error;
    auto decoder = OpenDecoder(FileOf(bytes), error);
    EXPECT_FALSE(decoder) << "garbage behind " << ::testing::PrintToString(magic) << " opened";
    EXPECT_FALSE(error.empty());
  }
}

// An MP3 stream ends where its MPEG header changes (files of other formats
// joined on): the decoder's library overran its buffers on hostile streams
// whose format changed as they were decoded. (Joins of one format play on:
// mp3_stream_test.cpp.)
TEST(DamagedInput, AnMp3EndsWhereItsFormatChanges) {
  const std::vector<uint8_t>& first = Fixture("mp3").bytes;
  std::string error;
  auto alone = OpenDecoder(FileOf(first), error);
  ASSERT_TRUE(alone) << error;
  const std::vector<float> frames = ReadAll(*alone);
  ASSERT_FALSE(frames.empty());
  std::vector<uint8_t> bytes = first;
  bytes.insert(bytes.end(), Fixture("mp3Stereo22050").bytes.begin(), Fixture("mp3Stereo22050").bytes.end());
  for (const SoundLength length : {SoundLength::AtOpen, SoundLength::AsPlayed}) {
    auto decoder = OpenDecoder(FileOf(bytes), error, length);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(ReadAll(*decoder), frames);
  }
}

TEST(DamagedInput, AMidiFileIsRefusedWithAReason) {
  const std::string midi("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
  std::string error;
  EXPECT_FALSE(OpenDecoder(FileOf({midi.begin(), midi.end()}), error));
  EXPECT_NE(error.find("MIDI"), std::string::npos);
}

// A RIFF WAVE of MPEG audio (the WAV library would decode it with the MP3
// library under its own settings) is refused with its reason.
TEST(DamagedInput, AWavFileOfMpegAudioIsRefused) {
  const std::vector<uint8_t>& mp3 = Fixture("mp3").bytes;
  std::vector<uint8_t> bytes;
  auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
  auto number = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  text("RIFF");
  number(static_cast<uint32_t>(4 + 8 + 30 + 8 + mp3.size()), 4);
  text("WAVE");
  text("fmt ");
  number(30, 4);
  number(0x55, 2);  // MPEG layer III
  number(1, 2);
  number(44100, 4);
  number(8000, 4);
  number(1, 2);
  number(0, 2);
  number(12, 2);  // and the layer's own fields
  number(1, 2);
  number(2, 4);
  number(417, 2);
  number(1, 2);
  number(1393, 2);
  text("data");
  number(static_cast<uint32_t>(mp3.size()), 4);
  bytes.insert(bytes.end(), mp3.begin(), mp3.end());
  ASSERT_EQ(DetectSoundFormat(bytes.data(), bytes.size()), SoundFormat::Wav);
  std::string error;
  EXPECT_FALSE(OpenDecoder(FileOf(bytes), error));
  EXPECT_EQ(error, "a WAV file of MPEG audio is not played");
}

}  // namespace
}  // namespace platform
