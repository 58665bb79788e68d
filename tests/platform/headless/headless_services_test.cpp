// The headless clock, audio pulled by it, message boxes and the clipboard.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "child_check.h"
#include "platform/backend/headless/headless_backend.h"
#include "temp_folder.h"

namespace platform {
namespace {

// Reading the clock does not move it, so a run's timing depends only on the sleeps asked for. Five
// milliseconds add exactly 5000 microseconds, and a negative sleep leaves the time where it was
// instead of turning it back.
TEST(HeadlessClock, TimeMovesOnlyWhenTheGameSleeps) {
  HeadlessBackend backend(nullptr);
  Clock& clock = backend.clock();
  const int64_t start = clock.NowMicros();
  EXPECT_EQ(clock.NowMicros(), start);
  clock.SleepMillis(5);
  EXPECT_EQ(clock.NowMicros(), start + 5000);
  clock.SleepMicros(-10);
  EXPECT_EQ(clock.NowMicros(), start + 5000);
}

// Stands in for the game's sound code and keeps the size of each request along with the running
// total of frames.
struct PullRecorder {
  std::vector<int> pieces;
  int64_t frames = 0;
  AudioCallback Callback() {
    // The callback holds a pointer to this recorder, so the recorder must stay in place for as
    // long as the output may call it. A frame is two samples, left and right, hence 2 * count
    // values to fill.
    return [this](float* samples, int count) {
      pieces.push_back(count);
      frames += count;
      for (int i = 0; i < 2 * count; ++i) samples[i] = 0.5f;  // written, then dropped
    };
  }
};

TEST(HeadlessAudio, ClockPullsTheFramesItsTimeCoversInBufferSizedPieces) {
  HeadlessBackend backend(nullptr);
  PullRecorder recorder;
  ASSERT_TRUE(backend.audio().Open({44100, 1024}, recorder.Callback()));
  EXPECT_EQ(backend.audio().SampleRate(), 44100);
  // 0.1 s at 44100 frames a second is 4410 frames: four full buffers of 1024 make 4096, and the
  // last piece brings the remaining 314.
  backend.clock().Advance(100'000);  // 4410 frames
  EXPECT_EQ(recorder.pieces, (std::vector<int>{1024, 1024, 1024, 1024, 314}));
  EXPECT_EQ(backend.audio().FramesPulled(), 4410);
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads four bytes with the lowest first, as WAV stores its numbers. The top byte is widened to
// unsigned before the shift, because a value of 128 or more shifted by 24 does not fit a signed
// int. The caller must have checked that at + 3 lies inside the bytes.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

TEST(HeadlessAudio, ACaptureHoldsEveryPulledBufferAsA16BitStereoWav) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vizu_headless_capture_test.wav";
  HeadlessBackend backend(nullptr);
  PullRecorder recorder;
  ASSERT_TRUE(backend.audio().Open({44100, 1024}, recorder.Callback()));
  ASSERT_TRUE(backend.audio().CaptureTo(file));
  backend.clock().Advance(100'000);  // 4410 frames of 0.5
  // Read while the run goes on: what the disk holds is what a run that is
  // killed now leaves.
  const std::vector<uint8_t> bytes = FileBytes(file);
  std::filesystem::remove(file);
  // A header of 44 bytes is followed by 4 bytes a frame, two channels of 16 bits. For 4410 frames
  // that is 44 + 17640 = 17684 bytes. The size at offset 4 leaves out the first 8 bytes of the
  // file, hence 36 plus the data.
  ASSERT_EQ(bytes.size(), 44u + 4410u * 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(U32At(bytes, 4), 36u + 4410u * 4u);
  EXPECT_EQ(U32At(bytes, 24), 44100u);
  EXPECT_EQ(bytes[22], 2) << "stereo";
  EXPECT_EQ(U32At(bytes, 40), 4410u * 4u);
  // Full scale is 32768, so 0.5 becomes 16384. The sample is put together from its low byte and
  // its high byte.
  EXPECT_EQ(bytes[44] | bytes[45] << 8, 16384) << "0.5 as a 16-bit sample";
}

// From the moment it is made, before the output opens and after each pull,
// the capture on the disk is a whole WAV whose sizes tell what it holds.
TEST(HeadlessAudio, ACaptureIsAWholeWavOnTheDiskAtEveryMoment) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vizu_headless_capture_whole.wav";
  HeadlessBackend backend(nullptr);
  PullRecorder recorder;
  // The capture starts before the output is open, so the rate of the sound is not known yet. The
  // header must still hold a rate other than 0, and the checks after Open expect it to have become
  // 48000.
  ASSERT_TRUE(backend.audio().CaptureTo(file));
  struct Step {
    int64_t advanceMicros;
    uint32_t frames;
  };
  std::vector<uint8_t> bytes = FileBytes(file);
  ASSERT_EQ(bytes.size(), 44u) << "the header, before any sound";
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
  EXPECT_EQ(U32At(bytes, 40), 0u);
  EXPECT_NE(U32At(bytes, 24), 0u) << "a rate a reader takes";
  ASSERT_TRUE(backend.audio().Open({48000, 512}, recorder.Callback()));
  // The times are added one after another while the frames are totals: 10 ms at 48000 make 480,
  // and 20 ms more add 960, which gives 1440. The first step moves no time and checks the header
  // that opening alone leaves.
  for (const Step step : {Step{0, 0}, Step{10'000, 480}, Step{20'000, 1440}}) {
    backend.clock().Advance(step.advanceMicros);
    bytes = FileBytes(file);
    ASSERT_EQ(bytes.size(), 44u + step.frames * 4u);
    EXPECT_EQ(U32At(bytes, 4), 36u + step.frames * 4u);
    EXPECT_EQ(U32At(bytes, 24), 48000u);
    EXPECT_EQ(U32At(bytes, 28), 48000u * 4u);
    EXPECT_EQ(U32At(bytes, 40), step.frames * 4u);
  }
  std::filesystem::remove(file);
}

// A capture the disk takes only in part (here under a limit on the size of
// files, with SIGXFSZ ignored as the program ignores it) says why, and the
// file on the disk is a whole WAV of the buffers before the one that did
// not fit. While all fits, it says nothing.
TEST(HeadlessAudio, ACaptureThatCannotBeWrittenWholeSaysWhy) {
  // One limit on the file size, with the frames the header must still count under it and the
  // reason the output must give.
  struct Case {
    const char* name;
    rlim_t fileSizeLimit;
    uint32_t framesKept;  // of 4410, pulled in buffers of 256
    const char* failure;
  };
  const Case cases[] = {
      {"no limit", RLIM_INFINITY, 4410, ""},
      {"room for 3.9 buffers", 44 + 1000 * 4, 768, std::strerror(EFBIG)},
      {"room for the header only", 44, 0, std::strerror(EFBIG)},
      {"no room for the header", 10, 0, std::strerror(EFBIG)},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const testing_support::TempFolder folder;
    const std::filesystem::path file = folder.path() / "capture.wav";
    // The limit and the ignored signal apply to a whole process, and a lowered hard limit cannot
    // be raised again without privileges. A child process takes both with it when it ends, so the
    // next case and the other tests run without them.
    const std::string failed = testing_support::CheckInChild([&]() -> std::string {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{each.fileSizeLimit, each.fileSizeLimit};
      if (each.fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit set";
      HeadlessBackend backend(nullptr);
      PullRecorder recorder;
      if (!backend.audio().Open({44100, 256}, recorder.Callback())) return "the output did not open";
      const bool made = backend.audio().CaptureTo(file);
      backend.clock().Advance(100'000);  // 4410 frames
      const bool headerFits = each.fileSizeLimit >= 44;
      // Starting the capture fails only when the header itself does not fit. Running out of room
      // later shows in CaptureFailure, not in this result.
      if (made != headerFits) return made ? "made though its header did not fit" : "not made though it fits";
      if (backend.audio().CaptureFailure() != each.failure) return "said: " + backend.audio().CaptureFailure();
      return {};
    });
    EXPECT_EQ(failed, "");
    // Without room for the header there is no WAV to read the sizes from.
    if (each.fileSizeLimit < 44) continue;
    const std::vector<uint8_t> bytes = FileBytes(file);
    // The file may be longer than the header tells, since part of the buffer that did not fit can
    // remain after the counted sound. A reader goes by the sizes, which must count only the whole
    // buffers.
    ASSERT_GE(bytes.size(), 44u + each.framesKept * 4u);
    EXPECT_EQ(U32At(bytes, 4), 36u + each.framesKept * 4u);
    EXPECT_EQ(U32At(bytes, 40), each.framesKept * 4u);
  }
}

TEST(HeadlessAudio, FrameStepsDoNotDriftFromTheClock) {
  HeadlessBackend backend(nullptr);
  PullRecorder recorder;
  ASSERT_TRUE(backend.audio().Open({48000, 512}, recorder.Callback()));
  int64_t elapsed = 0;
  for (int frame = 0; frame < 600; ++frame) {  // ten seconds of uneven frame waits
    // Neither step is a whole number of frames: 16667 microseconds make 800.016 and 16666 make
    // 799.968. Rounding each step down by itself would give 479600 frames in the end, while the
    // 9999800 microseconds taken together make 479990.
    const int64_t step = frame % 3 == 0 ? 16'667 : 16'666;
    backend.clock().Advance(step);
    elapsed += step;
  }
  EXPECT_EQ(recorder.frames, elapsed * 48000 / 1'000'000);
  EXPECT_EQ(backend.audio().FramesPulled(), recorder.frames);
}

// Time that passes while the output is closed is never made up for with sound, neither before the
// first open nor after the close. A second open is refused while the first holds, and a closed
// output reports a rate of 0.
TEST(HeadlessAudio, NothingIsPulledWhileClosed) {
  HeadlessBackend backend(nullptr);
  PullRecorder recorder;
  backend.clock().Advance(1'000'000);
  ASSERT_TRUE(backend.audio().Open({44100, 1024}, recorder.Callback()));
  EXPECT_EQ(recorder.frames, 0) << "time before the open is not owed";
  EXPECT_FALSE(backend.audio().Open({44100, 1024}, recorder.Callback())) << "already open";
  backend.audio().Close();
  backend.clock().Advance(1'000'000);
  EXPECT_EQ(recorder.frames, 0);
  EXPECT_FALSE(backend.audio().IsOpen());
  EXPECT_EQ(backend.audio().SampleRate(), 0);
}

// A rate of 0, a buffer of 0 frames and a missing callback are each tried with the rest valid, and
// none may leave the output open.
TEST(HeadlessAudio, RefusesABadSpecOrNoCallback) {
  HeadlessBackend backend(nullptr);
  PullRecorder recorder;
  EXPECT_FALSE(backend.audio().Open({0, 1024}, recorder.Callback()));
  EXPECT_FALSE(backend.audio().Open({44100, 0}, recorder.Callback()));
  EXPECT_FALSE(backend.audio().Open({44100, 1024}, nullptr));
  EXPECT_FALSE(backend.audio().IsOpen());
}

// The close comes from inside the pull that is calling the callback. One second would need well
// over a hundred buffers of 256, so a single call shows that the pull stops as soon as the
// callback returns.
TEST(HeadlessAudio, CallbackMayCloseTheOutput) {
  HeadlessBackend backend(nullptr);
  int calls = 0;
  ASSERT_TRUE(backend.audio().Open({44100, 256}, [&](float*, int) {
    ++calls;
    backend.audio().Close();
  }));
  backend.clock().Advance(1'000'000);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(backend.audio().IsOpen());
  PullRecorder recorder;
  ASSERT_TRUE(backend.audio().Open({44100, 256}, recorder.Callback())) << "it can be opened again";
  backend.clock().Advance(10'000);
  // 10 ms at 44100 make 441 frames. Nothing remains owed from the second in which the first output
  // was closed.
  EXPECT_EQ(recorder.frames, 441);
}

// No one is there to press a button, so a box must not wait: it answers Ok at once, even where
// Cancel is offered. The stream handed to the backend receives one line a box, with the title in
// brackets before the text.
TEST(HeadlessDialogs, MessageBoxesAreRecordedEchoedAndAnsweredOk) {
  std::ostringstream echo;
  HeadlessBackend backend(&echo);
  Dialogs& dialogs = backend.dialogs();
  EXPECT_EQ(dialogs.ShowMessageBox("起動に失敗しました。", "エラー", MessageBoxButtons::Ok),
            MessageBoxAnswer::Ok);
  EXPECT_EQ(dialogs.ShowMessageBox("MIDI?", "Init", MessageBoxButtons::OkCancel), MessageBoxAnswer::Ok);
  EXPECT_EQ(backend.dialogs().MessageBoxes(),
            (std::vector<RecordedMessageBox>{{"起動に失敗しました。", "エラー", MessageBoxButtons::Ok},
                                             {"MIDI?", "Init", MessageBoxButtons::OkCancel}}));
  EXPECT_EQ(echo.str(), "vizu: message box [エラー] 起動に失敗しました。\nvizu: message box [Init] MIDI?\n");
}

// A box the game draws itself is only noted, not answered, so it goes into ModalTexts and leaves
// the list of message boxes empty. Text of several lines gets the prefix on each line, so all of
// it can be told from other output.
TEST(HeadlessDialogs, ABoxTheGameDrawsIsPrintedOnceAndKeptApart) {
  std::ostringstream echo;
  HeadlessBackend backend(&echo);
  backend.dialogs().NoteModalText("line one\nline two", "Error");
  EXPECT_TRUE(backend.dialogs().MessageBoxes().empty());
  EXPECT_EQ(backend.dialogs().ModalTexts(),
            (std::vector<RecordedMessageBox>{{"line one\nline two", "Error", MessageBoxButtons::Ok}}));
  EXPECT_EQ(echo.str(), "vizu: waiting box [Error] line one\nvizu: line two\n") << "each line is the program's";
}

TEST(HeadlessDialogs, ClipboardKeepsItsText) {
  HeadlessBackend backend(nullptr);
  EXPECT_EQ(backend.dialogs().ClipboardText(), "");
  // The text comes back byte for byte, with its carriage return and its characters outside ASCII.
  // Before anything is set it is empty.
  EXPECT_TRUE(backend.dialogs().SetClipboardText("コピー\r\ntext"));
  EXPECT_EQ(backend.dialogs().ClipboardText(), "コピー\r\ntext");
}

}  // namespace
}  // namespace platform
