// Sounds played from their file are read ahead of the mix on a thread of
// the mixer's. A real device never waits for the file: a voice whose frames
// are not read yet is silent while the others play, and goes on from where
// it stopped once they come. An offline mix waits for them, so it comes out
// the same however slow the file is.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "mixer_test_support.h"
#include "platform/files/file_stream.h"
#include "platform/sound/read_ahead_source.h"
#include "platform/sound/sound_mixer.h"
#include "platform/system/memory_refusal.h"
#include "platform/system/termination_signals.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing::CountingFrameOf;
using testing::CountingWav;

constexpr int kRate = 8000;
constexpr int kBlock = 256;

// Holds every read and seek of the readers it is given while closed (ten
// seconds at most, so that a mix that waits for it fails instead of hanging).
class Gate {
 public:
  void Close() {
    std::lock_guard lock(lock_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard lock(lock_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Pass() {
    std::unique_lock lock(lock_);
    ++held_;
    if (!timedOut_ && !opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; })) timedOut_ = true;
    --held_;
  }
  bool TimedOut() {
    std::lock_guard lock(lock_);
    return timedOut_;
  }
  // Reads and seeks held now.
  int Held() {
    std::lock_guard lock(lock_);
    return held_;
  }
  // Waits (five seconds at most) until `count` are held.
  bool WaitUntilHeld(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Held() != count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Held() == count;
  }

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  bool open_ = true;
  bool timedOut_ = false;
  int held_ = 0;
};

// A reader that passes the gate (and waits `delay`) before each read or
// seek, and counts those made on the thread that mixes. It holds a share of
// the gate: a reader left behind in it by a mixer that is gone still finds
// it when it opens.
class GatedReader final : public SampleReader {
 public:
  GatedReader(std::unique_ptr<SampleReader> inner, std::shared_ptr<Gate> gate, std::chrono::microseconds delay,
              std::thread::id mixing, std::atomic<int>& onMixingThread)
      : inner_(std::move(inner)), gate_(std::move(gate)), delay_(delay), mixing_(mixing), onMixingThread_(onMixingThread) {}

  int Read(float* stereo, int frames) override {
    Enter();
    return inner_->Read(stereo, frames);
  }
  bool Seek(int64_t frame) override {
    Enter();
    return inner_->Seek(frame);
  }

 private:
  void Enter() {
    if (std::this_thread::get_id() == mixing_) onMixingThread_.fetch_add(1);
    gate_->Pass();
    if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
  }

  std::unique_ptr<SampleReader> inner_;
  std::shared_ptr<Gate> gate_;
  std::chrono::microseconds delay_;
  std::thread::id mixing_;
  std::atomic<int>& onMixingThread_;
};

class ReadAheadTest : public ::testing::Test {
 protected:
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  std::atomic<int> readsWhileMixing{0};
  HandleRegistry handles;
  SoundMixer mixer{handles, kRate};

  void WrapReaders(std::chrono::microseconds delay) {
    mixer.WrapStreamReaders([this, delay](std::unique_ptr<SampleReader> reader) -> std::unique_ptr<SampleReader> {
      return std::make_unique<GatedReader>(std::move(reader), gate, delay, std::this_thread::get_id(),
                                           readsWhileMixing);
    });
  }
  int LoadStreamed(const std::vector<uint8_t>& file) { return LoadStreamed(mixer, file); }
  // Plays the file at `file`, opened on disk, in a loop; its handle.
  int PlayFromDisk(const std::filesystem::path& file) {
    std::string error;
    const int handle = mixer.Load(FileStream::OpenOnDisk(file, error));
    EXPECT_GT(handle, 0) << error << mixer.LastError();
    mixer.Play(handle, PlayMode::Loop, true);
    return handle;
  }
  static int LoadStreamed(SoundMixer& into, const std::vector<uint8_t>& file) {
    into.SetLoadOptions(SoundStorage::Streamed, true);
    return into.LoadFromMemory(file.data(), file.size());
  }
};

// Frame f of its sound holds f in both channels.
class FrameNumberReader final : public SampleReader {
 public:
  int Read(float* stereo, int frames) override {
    for (int i = 0; i < frames; ++i, ++next_) stereo[2 * i] = stereo[2 * i + 1] = static_cast<float>(next_);
    return frames;
  }
  bool Seek(int64_t frame) override {
    next_ = frame;
    return true;
  }

 private:
  int64_t next_ = 0;
};

// A playing voice's reader fills the buffer up to its whole size, 32,768
// frames, in order, and reads no further until frames are taken.
TEST(ReadAheadSource, APlayingVoicesBufferHoldsItsWholeSizeAfterAFill) {
  constexpr int kWholeBuffer = 32768;
  constexpr int64_t kSoundFrames = 1'000'000;
  auto status = std::make_shared<VoiceStatus>();
  ReadAheadSource source(std::make_unique<FrameNumberReader>(), kSoundFrames, status);
  source.SetWanted(true);
  for (int fills = 0; source.FillIfFree() && fills < 100; ++fills) {
  }
  EXPECT_EQ(status->bufferBytes.load(), int64_t{kWholeBuffer} * 2 * static_cast<int64_t>(sizeof(float)));
  std::vector<float> stereo(2 * 2 * kWholeBuffer, -1.0f);
  const ReadAheadSource::Taken taken = source.Take(stereo.data(), 2 * kWholeBuffer, 0, kSoundFrames);
  ASSERT_EQ(taken.frames, kWholeBuffer);
  EXPECT_EQ(taken.position, kWholeBuffer);
  for (int f = 0; f < kWholeBuffer; ++f) ASSERT_EQ(stereo[2 * static_cast<size_t>(f) + 1], static_cast<float>(f)) << f;
}

// A read that cannot get its memory (here the reader's own request fails
// after some pieces were read) is refused: the voice plays what was read
// ahead and ends there, and the refusal is noted for the game's thread.
class ReaderOutOfMemoryAfter final : public SampleReader {
 public:
  explicit ReaderOutOfMemoryAfter(int pieces) : piecesLeft_(pieces) {}
  int Read(float* stereo, int frames) override {
    if (piecesLeft_-- <= 0) throw std::bad_alloc();
    return inner_.Read(stereo, frames);
  }
  bool Seek(int64_t frame) override { return inner_.Seek(frame); }

 private:
  int piecesLeft_;
  FrameNumberReader inner_;
};

TEST(ReadAheadSource, AReadThatCannotGetMemoryEndsTheVoiceWhereItsReadingStopped) {
  (void)TakeRefusedOffThread();
  auto status = std::make_shared<VoiceStatus>();
  ReadAheadSource source(std::make_unique<ReaderOutOfMemoryAfter>(1), 1'000'000, status);
  source.SetWanted(true);
  for (int fills = 0; source.FillIfFree() && fills < 100; ++fills) {
  }
  EXPECT_EQ(TakeRefusedOffThread(), static_cast<unsigned>(RefusedWork::SoundReadAhead));
  std::vector<float> stereo(2 * 2 * ReadAheadSource::kPieceFrames);
  const ReadAheadSource::Taken taken = source.Take(stereo.data(), 2 * ReadAheadSource::kPieceFrames, 0, 1'000'000);
  EXPECT_EQ(taken.frames, ReadAheadSource::kPieceFrames) << "the piece read before the refusal plays";
  EXPECT_TRUE(taken.ended);
}

// A reader whose every read and seek is refused memory, counting them.
class RefusedReader final : public SampleReader {
 public:
  explicit RefusedReader(std::atomic<int>& asked) : asked_(asked) {}
  int Read(float*, int) override {
    asked_.fetch_add(1);
    throw std::bad_alloc();
  }
  bool Seek(int64_t) override {
    asked_.fetch_add(1);
    throw std::bad_alloc();
  }

 private:
  std::atomic<int>& asked_;
};

// Through the mixer, a music looping: the voice ends with the refusal,
// noted once, and its reader is not asked again at every mix (a loop back
// to its start would ask it again, and note it again, for ever).
TEST_F(ReadAheadTest, AStreamedSoundWhoseReadIsRefusedMemoryEndsAndIsNotAskedAgain) {
  (void)TakeRefusedOffThread();
  std::atomic<int> asked{0};
  mixer.WrapStreamReaders([&asked](std::unique_ptr<SampleReader>) -> std::unique_ptr<SampleReader> {
    return std::make_unique<RefusedReader>(asked);
  });
  // As a device mixes: never waiting for the reader, a block at a time.
  mixer.SetRenderWaitsForFiles(false);
  const int music = LoadStreamed(CountingWav(30000, kRate));
  ASSERT_GT(music, 0);
  mixer.Play(music, PlayMode::Loop, true);
  std::vector<float> stereo(2 * kBlock);
  const auto mixBlock = [&] {
    mixer.Render(stereo.data(), kBlock);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mixer.IsPlaying(music) != 0 && std::chrono::steady_clock::now() < deadline) mixBlock();
  ASSERT_EQ(mixer.IsPlaying(music), 0);
  EXPECT_EQ(TakeRefusedOffThread(), static_cast<unsigned>(RefusedWork::SoundReadAhead));
  const int askedAtTheEnd = asked.load();
  EXPECT_GT(askedAtTheEnd, 0);
  for (int i = 0; i < 100; ++i) mixBlock();
  EXPECT_EQ(asked.load(), askedAtTheEnd);
  EXPECT_EQ(TakeRefusedOffThread(), 0u) << "reported again";
}

// Waiting for the readers (as a count of the program's memory does) leaves
// every voice read as far ahead as it wants, whatever held the readers back
// (here each read slowed): the playing music's buffer at its whole size, the
// music let go of no longer held.
TEST_F(ReadAheadTest, WaitingForTheReadersLeavesEachVoiceReadAsFarAheadAsItWants) {
  constexpr int64_t kWholeBufferBytes = int64_t{ReadAheadSource::kBufferFrames} * 2 * sizeof(float);
  WrapReaders(std::chrono::milliseconds(2));
  const std::vector<uint8_t> file = CountingWav(60000, kRate);
  const int music = LoadStreamed(file);
  const int gone = LoadStreamed(file);
  ASSERT_GT(music, 0);
  ASSERT_GT(gone, 0);
  mixer.Play(music, PlayMode::Loop, true);
  handles.Release(gone);
  std::vector<float> stereo(2 * kBlock);
  mixer.Render(stereo.data(), kBlock);
  for (int wait = 0; wait < 2; ++wait) {
    mixer.WaitForReadAhead();
    EXPECT_EQ(mixer.HeldBytes(music), kWholeBufferBytes + static_cast<int64_t>(file.size()));
    EXPECT_EQ(mixer.ReadAheadVoicesHeld(), 1u);
  }
}

// ---- A real device ----

// The music's frames heard so far, each the next after the one before.
class HeardFrames {
 public:
  // Adds the frames of `left` (silence skipped); false if one is out of turn.
  bool Add(const std::vector<float>& left, int& soundingFrames) {
    soundingFrames = 0;
    for (float value : left) {
      const int frame = CountingFrameOf(value);
      if (frame < 0) continue;
      ++soundingFrames;
      if (first_ < 0) first_ = frame;
      if (last_ >= 0 && frame != (last_ + 1) % 30000) {
        ADD_FAILURE() << "frame " << frame << " heard after " << last_;
        return false;
      }
      last_ = frame;
    }
    return true;
  }
  int First() const { return first_; }
  int Last() const { return last_; }

 private:
  int first_ = -1;
  int last_ = -1;
};

// Renders blocks of `mixer`, a little apart as a device pulls them, until
// the music has been heard for `frames` frames or five seconds have passed;
// the frames heard.
int HearMusic(SoundMixer& mixer, HeardFrames& heard, int frames) {
  std::vector<float> stereo(2 * kBlock), left(kBlock);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int got = 0;
  while (got < frames && std::chrono::steady_clock::now() < deadline) {
    mixer.Render(stereo.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) left[i] = stereo[2 * i];
    int sounding = 0;
    if (!heard.Add(left, sounding)) break;
    got += sounding;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return got;
}

TEST_F(ReadAheadTest, WhileTheMusicsFileBlocksTheDeviceHearsTheOtherSoundsAndThenTheMusicGoesOn) {
  mixer.SetRenderWaitsForFiles(false);
  // The mixing thread is this one: wrap after it is known.
  WrapReaders(std::chrono::microseconds(0));
  const int music = LoadStreamed(CountingWav(40 * kRate, kRate));
  ASSERT_GT(music, 0) << mixer.LastError();
  // The effect sounds on the right only: the left channel is the music's.
  std::vector<float> effect(2 * kRate);
  for (int i = 0; i < kRate; ++i) effect[2 * i + 1] = 0.05f;
  const int beep = mixer.LoadFromSamples(std::move(effect), 2, kRate);
  mixer.Play(music, PlayMode::Loop, true);
  mixer.Play(beep, PlayMode::Loop, true);

  HeardFrames heard;
  std::vector<float> stereo(2 * kBlock), left(kBlock);
  // One block; the effect must sound in every frame of it. The music's frames heard.
  auto block = [&]() -> int {
    mixer.Render(stereo.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) {
      left[i] = stereo[2 * i];
      if (std::fabs(stereo[2 * i + 1] - stereo[2 * i] - 0.05f) > 1e-6f) {
        ADD_FAILURE() << "the effect is not heard at frame " << i << ": " << stereo[2 * i] << ", " << stereo[2 * i + 1];
        return -1;
      }
    }
    int sounding = 0;
    return heard.Add(left, sounding) ? sounding : -1;
  };
  // Blocks, a little apart as a device pulls them, until the music has been
  // heard for `frames` frames; false if it is not within ten seconds.
  auto hearMusic = [&](int frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int got = 0; got < frames;) {
      const int sounding = block();
      if (sounding < 0 || std::chrono::steady_clock::now() > deadline) return false;
      got += sounding;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };

  ASSERT_TRUE(hearMusic(4 * kRate));
  EXPECT_EQ(heard.First(), 0) << "the music starts at its start";

  gate->Close();
  // More than the read-ahead holds: the music runs dry and stays silent,
  // and every block still comes back with the effect in it.
  int heardWhileClosed = 0;
  const int blocks = 2 * ReadAheadSource::kBufferFrames / kBlock;
  for (int i = 0; i < blocks; ++i) {
    const int sounding = block();
    ASSERT_GE(sounding, 0);
    heardWhileClosed += sounding;
    if (i == blocks - 1) {
      EXPECT_EQ(sounding, 0) << "the music plays on with its file blocked";
    }
  }
  EXPECT_LE(heardWhileClosed, ReadAheadSource::kBufferFrames + ReadAheadSource::kPieceFrames);
  EXPECT_FALSE(gate->TimedOut()) << "the mix waited for the blocked file";
  const int lastBeforeOpening = heard.Last();

  gate->Open();
  ASSERT_TRUE(hearMusic(2 * kRate)) << "the music does not come back";
  EXPECT_GT(heard.Last(), lastBeforeOpening);
  EXPECT_EQ(readsWhileMixing.load(), 0) << "the mixing thread read the music's file";
  EXPECT_EQ(mixer.IsPlaying(music), 1);
}

TEST_F(ReadAheadTest, AFileThatBlocksHoldsUpOnlyItsOwnSoundAndTheOtherMusicPlaysOn) {
  mixer.SetRenderWaitsForFiles(false);
  // Only the first sound's file goes through the gate, and it is closed
  // from the start: that sound is silent, so what is heard is the other.
  bool first = true;
  mixer.WrapStreamReaders([&](std::unique_ptr<SampleReader> reader) -> std::unique_ptr<SampleReader> {
    if (!std::exchange(first, false)) return reader;
    return std::make_unique<GatedReader>(std::move(reader), gate, std::chrono::microseconds(0),
                                         std::this_thread::get_id(), readsWhileMixing);
  });
  gate->Close();
  const int stuck = LoadStreamed(CountingWav(40 * kRate, kRate));
  const int music = LoadStreamed(CountingWav(40 * kRate, kRate));
  ASSERT_GT(stuck, 0) << mixer.LastError();
  ASSERT_GT(music, 0) << mixer.LastError();
  mixer.Play(stuck, PlayMode::Loop, true);
  mixer.Play(music, PlayMode::Loop, true);

  // Well past what is read ahead at a time, the music heard frame after frame.
  HeardFrames heard;
  EXPECT_GE(HearMusic(mixer, heard, 3 * ReadAheadSource::kBufferFrames), 3 * ReadAheadSource::kBufferFrames)
      << "the music stopped with the other sound's file";
  EXPECT_EQ(heard.First(), 0);
  gate->Open();
  EXPECT_FALSE(gate->TimedOut());
  EXPECT_EQ(readsWhileMixing.load(), 0) << "the mixing thread read a file";
}

// Four files that never answer hold four readers in their reads: a fifth
// streamed sound still plays, and the mixer ends without waiting for them,
// leaving them behind in their reads (they end by themselves once the
// reads return).
TEST_F(ReadAheadTest, FilesThatNeverAnswerHoldOnlyTheirOwnSoundsAndEndingLeavesTheirReadersBehind) {
  auto ending = std::make_unique<SoundMixer>(handles, kRate);
  ending->SetRenderWaitsForFiles(false);
  int wrapped = 0;
  ending->WrapStreamReaders([&](std::unique_ptr<SampleReader> reader) -> std::unique_ptr<SampleReader> {
    if (++wrapped > 4) return reader;
    return std::make_unique<GatedReader>(std::move(reader), gate, std::chrono::microseconds(0),
                                         std::this_thread::get_id(), readsWhileMixing);
  });
  gate->Close();
  int music = -1;
  for (int i = 0; i < 5; ++i) {
    music = LoadStreamed(*ending, CountingWav(40 * kRate, kRate));
    ASSERT_GT(music, 0) << ending->LastError();
    ending->Play(music, PlayMode::Loop, true);
  }
  ASSERT_TRUE(gate->WaitUntilHeld(4));

  HeardFrames heard;
  EXPECT_GE(HearMusic(*ending, heard, 3 * ReadAheadSource::kBufferFrames), 3 * ReadAheadSource::kBufferFrames)
      << "the fifth sound waited for a reader";

  ending.reset();
  EXPECT_EQ(gate->Held(), 4) << "ending waited for the reads that never answer";
  EXPECT_FALSE(gate->TimedOut());
  gate->Open();
  EXPECT_TRUE(gate->WaitUntilHeld(0));
}

// A music whose file never answers, started again and again on that file
// (a game that restarts its title music): its file keeps the one reader held
// in its first read, and no new reader is started for it at each start,
// while another music plays on. Without the file on disk to tell them
// apart, each start would leave one more reader held for good.
TEST_F(ReadAheadTest, AFileThatNeverAnswersIsNotGivenANewReaderAtEachStart) {
  mixer.SetRenderWaitsForFiles(false);
  bool first = true;
  mixer.WrapStreamReaders([&](std::unique_ptr<SampleReader> reader) -> std::unique_ptr<SampleReader> {
    if (std::exchange(first, false)) return reader;  // the other music, in memory
    return std::make_unique<GatedReader>(std::move(reader), gate, std::chrono::microseconds(0),
                                         std::this_thread::get_id(), readsWhileMixing);
  });
  const int music = LoadStreamed(CountingWav(40 * kRate, kRate));
  ASSERT_GT(music, 0) << mixer.LastError();
  mixer.Play(music, PlayMode::Loop, true);
  const testing_support::TempFolder folder;
  const std::vector<uint8_t> wav = CountingWav(40 * kRate, kRate);
  const std::filesystem::path hung = folder.Write("hung.wav", std::string(wav.begin(), wav.end()));
  gate->Close();
  int stuck = PlayFromDisk(hung);
  ASSERT_TRUE(gate->WaitUntilHeld(1));
  std::vector<float> stereo(2 * kBlock);
  for (int start = 0; start < 10; ++start) {
    mixer.ReleaseHandle(stuck);
    stuck = PlayFromDisk(hung);
    for (int block = 0; block < 20; ++block) {
      mixer.Render(stereo.data(), kBlock);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(gate->Held(), 1) << "the file that never answers was given other readers";
  EXPECT_LE(mixer.ReadAheadReaderCount(), 2u);
  gate->Open();
  EXPECT_TRUE(gate->WaitUntilHeld(0));
  EXPECT_FALSE(gate->TimedOut());
}

// The files that hold a reader are told apart by device and inode: while
// one file's read never answers, another file beside it on the same disk
// plays on; the same file by another name (a hard link) waits with it.
TEST_F(ReadAheadTest, AnotherFileOnTheSameDiskPlaysOnWhileAHardLinkOfTheHungFileWaits) {
  mixer.SetRenderWaitsForFiles(false);
  mixer.SetLoadOptions(SoundStorage::Streamed, true);
  bool first = true;
  mixer.WrapStreamReaders([&](std::unique_ptr<SampleReader> reader) -> std::unique_ptr<SampleReader> {
    if (!std::exchange(first, false)) return reader;
    return std::make_unique<GatedReader>(std::move(reader), gate, std::chrono::microseconds(0),
                                         std::this_thread::get_id(), readsWhileMixing);
  });
  const testing_support::TempFolder folder;
  const std::vector<uint8_t> wav = CountingWav(40 * kRate, kRate);
  const std::string bytes(wav.begin(), wav.end());
  const std::filesystem::path hung = folder.Write("hung.wav", bytes);
  const std::filesystem::path other = folder.Write("other.wav", bytes);
  const std::filesystem::path link = folder.path() / "link.wav";
  std::filesystem::create_hard_link(hung, link);
  gate->Close();
  PlayFromDisk(hung);
  ASSERT_TRUE(gate->WaitUntilHeld(1));

  const int beside = PlayFromDisk(other);
  HeardFrames heard;
  EXPECT_GE(HearMusic(mixer, heard, 3 * ReadAheadSource::kBufferFrames), 3 * ReadAheadSource::kBufferFrames)
      << "the file beside the hung one waited for it";
  mixer.ReleaseHandle(beside);

  PlayFromDisk(link);
  // Forty blocks as a device pulls them: nothing of the link is heard.
  std::vector<float> stereo(2 * kBlock);
  int heardOfTheLink = 0;
  for (int block = 0; block < 40; ++block) {
    mixer.Render(stereo.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) heardOfTheLink += CountingFrameOf(stereo[2 * i]) >= 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(heardOfTheLink, 0) << "the hung file was read again through its other name";
  EXPECT_EQ(gate->Held(), 1);
  gate->Open();
  EXPECT_TRUE(gate->WaitUntilHeld(0));
  EXPECT_FALSE(gate->TimedOut());
}

// ---- An offline mix ----

// One step of a script played on two mixers alike.
struct Step {
  std::function<void(SoundMixer&, int)> act;
  int frames;  // rendered after it
};

TEST_F(ReadAheadTest, AnOfflineMixPlaysAStreamedSoundAsTheSameSoundInMemoryFrameForFrame) {
  // A slow file: the read-ahead readers fall behind and the mix reads for itself.
  WrapReaders(std::chrono::microseconds(1500));
  const std::vector<uint8_t> wav = CountingWav(3 * kRate, kRate);
  const int streamed = LoadStreamed(wav);
  ASSERT_GT(streamed, 0) << mixer.LastError();
  HandleRegistry memoryHandles;
  SoundMixer memory(memoryHandles, kRate);
  memory.SetLoadOptions(SoundStorage::Decoded, true);
  const int decoded = memory.LoadFromMemory(wav.data(), wav.size());
  ASSERT_GT(decoded, 0);
  ASSERT_EQ(memory.HeldBytes(decoded), 3 * kRate * 8) << "kept decoded whole";

  const std::vector<Step> script = {
      {[](SoundMixer& m, int s) {
         m.SetLoopStartFrames(s, 1000);
         m.SetLoopEndFrames(s, 5000);
         m.Play(s, PlayMode::Loop, true);
       }, 7000},
      {[](SoundMixer& m, int s) { m.SetLoopEndFrames(s, 6000); }, 3000},  // later end, while playing
      {[](SoundMixer& m, int s) { m.SetLoopEndFrames(s, 4500); }, 3000},  // earlier end, while playing
      {[](SoundMixer& m, int s) { m.SetPositionMs(s, 100); }, 2000},
      {[](SoundMixer& m, int s) { m.Stop(s); }, 500},
      {[](SoundMixer& m, int s) { m.Play(s, PlayMode::Loop, false); }, 3000},
      {[](SoundMixer& m, int s) {
         m.SetLoopStartFrames(s, 4200);
         m.SetLoopEndFrames(s, 4201);  // a loop of one frame
       }, 3000},
      {[](SoundMixer& m, int s) { m.SetLoopEndFrames(s, 0); }, 3000},
      {[](SoundMixer& m, int s) { m.Play(s, PlayMode::Once, false); }, 30000},  // runs to its end
      {[](SoundMixer& m, int s) { m.Play(s, PlayMode::Once, true); }, 1000},
  };
  for (size_t i = 0; i < script.size(); ++i) {
    script[i].act(mixer, streamed);
    script[i].act(memory, decoded);
    const std::vector<float> got = testing::RenderLeft(mixer, script[i].frames);
    const std::vector<float> expected = testing::RenderLeft(memory, script[i].frames);
    for (int f = 0; f < script[i].frames; ++f)
      ASSERT_EQ(got[f], expected[f]) << "step " << i << ", frame " << f;
    EXPECT_EQ(mixer.CurrentTimeMs(streamed), memory.CurrentTimeMs(decoded)) << "step " << i;
    EXPECT_EQ(mixer.IsPlaying(streamed), memory.IsPlaying(decoded)) << "step " << i;
  }
}

// In a child process: ends it with a failure when `holds` is false.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what);
  std::fflush(stderr);
  _exit(1);
}

// The music's file never answers: the offline mix waits for it (it does not
// go on without the music) until a termination signal comes, and then
// returns at once, the music silent, so the program can end. Once the file
// answers, the music plays from where it stood.
TEST(OfflineMixSignalTest, AMixWaitingForAFileThatNeverAnswersReturnsOnceASignalCame) {
  EXPECT_EXIT(
      {
        for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
        InstallTerminationHandlers();
        auto gate = std::make_shared<Gate>();
        std::atomic<int> readsWhileMixing{0};
        HandleRegistry handles;
        SoundMixer mixer(handles, kRate);
        // Reads are counted on this thread, which mixes after the signal.
        mixer.WrapStreamReaders([&](std::unique_ptr<SampleReader> reader) -> std::unique_ptr<SampleReader> {
          return std::make_unique<GatedReader>(std::move(reader), gate, std::chrono::microseconds(0),
                                               std::this_thread::get_id(), readsWhileMixing);
        });
        gate->Close();
        mixer.SetLoadOptions(SoundStorage::Streamed, true);
        const std::vector<uint8_t> wav = CountingWav(4 * kRate, kRate);
        const int music = mixer.LoadFromMemory(wav.data(), wav.size());
        Require(music > 0, "the music loads");
        mixer.Play(music, PlayMode::Loop, true);

        std::vector<float> stereo(2 * kBlock, 1.0f);
        std::promise<void> rendered;
        std::future<void> done = rendered.get_future();
        std::thread render([&] {
          mixer.Render(stereo.data(), kBlock);
          rendered.set_value();
        });
        Require(gate->WaitUntilHeld(1), "a read is held");
        Require(done.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout,
                "the mix went on without the music's frames");
        raise(SIGTERM);
        // Not joined should it hang: the child's end takes the thread with it.
        Require(done.wait_for(std::chrono::seconds(2)) == std::future_status::ready,
                "the mix still waits after the signal");
        render.join();
        for (int i = 0; i < kBlock; ++i) Require(CountingFrameOf(stereo[2 * i]) < 0, "only silence was mixed");

        ForgetTerminationRequest();
        gate->Open();
        const std::vector<float> left = testing::RenderLeft(mixer, kBlock);
        Require(CountingFrameOf(left[0]) == 0 && CountingFrameOf(left[kBlock - 1]) == kBlock - 1,
                "the music plays from its start once its file answers");
        Require(readsWhileMixing.load() == 0, "the mixing thread read the file");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
