// Work that cannot get the memory it asks for, in a running game: a frame
// is refused (its rest skipped), reported once with the frame's text in the
// error box and the log, and the next frames run; past a real limit on the
// address space the report finds its room in the reserve the program holds
// back. Where nothing can be refused (the start) the run ends in order,
// with its message, the settings written and the status of that end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "address_space_limit.h"
#include "catalogue/message_catalog.h"
#include "platform/system/memory_refusal.h"
#include "data/program_exit.h"
#include "game_run_fixture.h"
#include "runtime/error_log.h"
#include "shell/frame_steps.h"
#include "runtime/game_folders.h"
#include "runtime/program_folder.h"
#include "shell/shutdown.h"
#include "signal_child.h"
#include "state/system_state.h"

namespace {

using game_testing::GameRunTest;
using game_testing::ProgramEnded;

constexpr const char* kFrameRefusal =
    "【メモリ不足】フレームの処理に必要なメモリを確保できなかったため、このフレームの残りの処理を中止しました";
constexpr const char* kWordsMadeReady =
    "【メモリ不足】処理に必要なメモリを確保できなかったため、その処理を中止しました（詳しく報告するためのメモリも確保できませんでした）";

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// What the frames did: how many began, and whether the refused frame's
// rest ran.
struct FrameCounts {
  int begun = 0;
  int restOfTheRefusedFrame = 0;
};

// The second frame's interpreter step fails as `fail` makes it.
class FailingSteps : public FrameSteps {
 public:
  FailingSteps(FrameCounts& counts, std::function<void()> fail) : counts_(counts), fail_(std::move(fail)) {}
  void DrawMapScene(Vizu_Scene&) override {}
  void MainInterpreter() override {
    if (++counts_.begun == 2) fail_();
  }
  void PicturesUpdate() override {
    if (counts_.begun == 2) ++counts_.restOfTheRefusedFrame;
  }

 private:
  FrameCounts& counts_;
  std::function<void()> fail_;
};

struct FrameFailure {
  const char* name;
  std::function<void()> fail;
};

void PrintTo(const FrameFailure& failure, std::ostream* out) { *out << failure.name; }

class MemoryRefusalRunTest : public GameRunTest {
 protected:
  void Acknowledge(const std::string& input) {
    platform::InputScript script;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(input, script, error)) << error;
    window().SetInputScript(std::move(script));
  }
  std::string Log() { return folder().Read(std::string(ERROR_LOG_FILE_NAME)); }
};

class FrameRefusalTest : public MemoryRefusalRunTest, public ::testing::WithParamInterface<FrameFailure> {};

TEST_P(FrameRefusalTest, IsReportedOnceAndTheNextFramesRun) {
  FrameCounts counts;
  InstallFrameSteps(std::make_unique<FailingSteps>(counts, GetParam().fail));
  Acknowledge("2+300ms key down Z\n2+500ms key up Z\n");
  EXPECT_EQ(Run(10), 0);
  EXPECT_EQ(counts.restOfTheRefusedFrame, 0) << "the refused frame's rest ran";
  EXPECT_GE(counts.begun, 4) << "the frames after the refused one did not run";
  EXPECT_EQ(Occurrences(Log(), GetCatalogText(kFrameRefusal)), 1u) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FrameRefusalTest,
    ::testing::Values(FrameFailure{"NoMemoryLeft", [] { throw std::bad_alloc(); }},
                      FrameFailure{"ASizePastWhatAContainerHolds",
                                   [] {
                                     std::vector<int> tooMany;
                                     tooMany.reserve(tooMany.max_size() + 1);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The second frame's interpreter step hands a thread of its own the note
// that work off the game's thread (a read-ahead, a mix) was refused for
// want of memory, as those threads note it.
class OffThreadRefusalSteps : public FrameSteps {
 public:
  explicit OffThreadRefusalSteps(unsigned kinds) : kinds_(kinds) {}
  void DrawMapScene(Vizu_Scene&) override {}
  void MainInterpreter() override {
    if (++frames_ != 2) return;
    std::thread([kinds = kinds_] {
      for (const platform::RefusedWork work : {platform::RefusedWork::SoundReadAhead, platform::RefusedWork::SoundMixing})
        if ((kinds & static_cast<unsigned>(work)) != 0) platform::NoteRefusedOffThread(work);
    }).join();
  }

 private:
  unsigned kinds_;
  int frames_ = 0;
};

struct OffThreadRefusal {
  const char* name;
  unsigned kinds;  // platform::RefusedWork bits
  size_t readAheads, mixes;  // the reports expected of each
};

void PrintTo(const OffThreadRefusal& refusal, std::ostream* out) { *out << refusal.name; }

class OffThreadRefusalTest : public MemoryRefusalRunTest, public ::testing::WithParamInterface<OffThreadRefusal> {};

TEST_P(OffThreadRefusalTest, IsReportedInTheGamesBoxAtTheNextFrameInTheWordsOfItsKind) {
  constexpr const char* kReadAhead =
      "【メモリ不足】音声ファイルの先読みに必要なメモリを確保できなかったため、その音声の再生を終えました";
  constexpr const char* kMixing = "【メモリ不足】音声の合成に必要なメモリを確保できなかったため、その間の音声は無音になりました";
  (void)platform::TakeRefusedOffThread();
  InstallFrameSteps(std::make_unique<OffThreadRefusalSteps>(GetParam().kinds));
  Acknowledge("2+300ms key down Z\n2+500ms key up Z\n2+900ms key down Z\n2+1100ms key up Z\n");
  EXPECT_EQ(Run(10), 0);
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, GetCatalogText(kReadAhead)), GetParam().readAheads) << log;
  EXPECT_EQ(Occurrences(log, GetCatalogText(kMixing)), GetParam().mixes) << log;
  EXPECT_EQ(Occurrences(log, GetCatalogText(kFrameRefusal)), 0u) << "the game's own frame was not refused";
  EXPECT_EQ(platform::TakeRefusedOffThread(), 0u) << "the notes were taken";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OffThreadRefusalTest,
    ::testing::Values(OffThreadRefusal{"AReadAhead", static_cast<unsigned>(platform::RefusedWork::SoundReadAhead), 1, 0},
                      OffThreadRefusal{"AMix", static_cast<unsigned>(platform::RefusedWork::SoundMixing), 0, 1},
                      OffThreadRefusal{"Both",
                                       static_cast<unsigned>(platform::RefusedWork::SoundReadAhead) |
                                           static_cast<unsigned>(platform::RefusedWork::SoundMixing),
                                       1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The second frame takes every byte the address space has left (the limit
// set then, after the start) and fails; what it took is let go only once
// the box that reports it is shown (the first frame of the box's wait).
class ExhaustingSteps : public FrameSteps {
 public:
  void DrawMapScene(Vizu_Scene&) override {}
  void MainInterpreter() override {
    if (++frames_ != 2) return;
    platform::TheKit().SetFrameEndListener([this](int64_t) { taken_.clear(), taken_.shrink_to_fit(); });
    RequireInChild(LimitAddressSpace(32u << 20), "the limit is set");
    taken_.reserve(1u << 16);
    for (size_t block : {size_t{1} << 20, size_t{4} << 10, size_t{64}}) {
      try {
        for (;;) taken_.push_back(std::make_unique<char[]>(block));
      } catch (const std::bad_alloc&) {
      }
    }
    throw std::bad_alloc();
  }

 private:
  int frames_ = 0;
  std::vector<std::unique_ptr<char[]>> taken_;
};

TEST_F(MemoryRefusalRunTest, AFrameRefusedPastTheMemoryLimitIsShownInItsBoxAndTheRunGoesOn) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  EXPECT_EXIT(
      {
        InstallFrameSteps(std::make_unique<ExhaustingSteps>());
        Acknowledge("2+300ms key down Z\n2+500ms key up Z\n");
        RequireInChild(Run(10) == 0, "the run ended in order");
        const std::string log = Log();
        RequireInChild(Occurrences(log, GetCatalogText(kFrameRefusal)) == 1, "the frame's report was logged once");
        RequireInChild(log.find(GetCatalogText(kWordsMadeReady)) == std::string::npos,
                       "the report had its memory: no words made ready were needed");
        EndLimitedChild();
      },
      ::testing::ExitedWithCode(0), "");
}

// The start cannot get memory where no work could be refused: the run ends
// in order, says so, writes the settings and ends with its own status.
class DatabasesPastTheMemory : public DatabaseSeam {
 public:
  void LoadDatabasesAtStart() override { throw std::bad_alloc(); }
};

TEST_F(MemoryRefusalRunTest, AStartThatCannotGetMemoryEndsInOrderWithItsStatus) {
  InstallDatabaseSeam(std::make_unique<DatabasesPastTheMemory>());
  // The player's FrameSkip, read before the databases, is written back as
  // read, whatever the system state held before the read.
  folder().Write("Vizu.ini", "[DEFAULT]\r\nFrameSkip=2\r\n");
  ApplyFrameSkip(0);
  RunOptions options;
  options.gameFolder = game();
  options.programVersion = "3.25.0";
  options.cycleLimit = 10;
  int code = -100;
  ::testing::internal::CaptureStderr();
  try {
    RunToTheEnd([&options] { return RunVizu(options); });
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, EXIT_CODE_NO_MEMORY);
  EXPECT_NE(told.find(GetCatalogText(
                "【メモリ不足】ゲームの実行に必要なメモリを確保できなかったため、ゲームを終了しました。他のプログラムを終了するか、使えるメモリの上限を上げてから起動し直してください")),
            std::string::npos)
      << told;
  const std::string written = folder().Read("Vizu.ini");
  EXPECT_NE(written.find("FrameSkip=2\r\n"), std::string::npos) << written;
}

// A start that runs out of memory before it has read the settings, before
// or after it found the game's data, still ends with "Vizu.ini" written:
// the player's file written back as it was (without the start mark), a
// missing one made with the defaults.
struct EarlyEnd {
  const char* name;
  bool gameFound;        // the start had found the game's data
  const char* fileBefore;  // nullptr: no "Vizu.ini"
  std::vector<std::string> linesAfter;
};

void PrintTo(const EarlyEnd& c, std::ostream* out) { *out << c.name; }

class EarlyMemoryEnd : public MemoryRefusalRunTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(EarlyMemoryEnd, WritesTheSettingsBackOrMakesThem) {
  std::filesystem::remove(game() / "Vizu.ini");
  if (GetParam().fileBefore) folder().Write("Vizu.ini", GetParam().fileBefore);
  const std::string gameFolder = game().string() + "/";
  int code = -100;
  ::testing::internal::CaptureStderr();
  try {
    RunToTheEnd([&gameFolder] {
      PrepareShutdownForRun();
      g_vizuFolder = gameFolder;
      SetProgramFolder(gameFolder);  // as the start does with the folder
      if (GetParam().gameFound) NoteGameStarted();
      throw std::bad_alloc();
      return 0;
    });
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, EXIT_CODE_NO_MEMORY);
  ASSERT_TRUE(std::filesystem::exists(game() / "Vizu.ini")) << "the settings were not written";
  const std::string written = folder().Read("Vizu.ini");
  for (const std::string& line : GetParam().linesAfter)
    EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line << " in:\n" << written;
}

INSTANTIATE_TEST_SUITE_P(
    Starts, EarlyMemoryEnd,
    ::testing::Values(
        EarlyEnd{"BeforeTheGameWasFound", false, nullptr, {"Start=0", "FrameSkip=0", "SoftModeFlag=0"}},
        EarlyEnd{"BeforeTheGameWasFoundWithTheFile", false, "[DEFAULT]\r\nStart=1\r\nSoftModeFlag=1\r\nFrameSkip=2\r\n",
                 {"Start=0", "SoftModeFlag=1", "FrameSkip=2"}},
        EarlyEnd{"AfterTheGameWasFoundWithTheFile", true, "[DEFAULT]\r\nStart=1\r\nSoftModeFlag=1\r\nFrameSkip=2\r\n",
                 {"Start=0", "SoftModeFlag=1", "FrameSkip=2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A game whose images took most of what the address space had left, and
// whose other work took the rest (with no reserve held back), ends for want
// of memory: its images are let go before "Vizu.ini" is written, so the
// write finds the memory it needs and the player's settings are kept.
TEST_F(MemoryRefusalRunTest, AnEndPastTheMemoryLimitLetsTheImagesGoBeforeItWritesTheSettings) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  std::filesystem::remove(game() / "Vizu.ini");
  const std::string gameFolder = game().string() + "/";
  EXPECT_EXIT(
      {
        // Held past the end's steps, as the rest of a game's memory is.
        std::vector<std::unique_ptr<char[]>> rest;
        rest.reserve(1u << 16);
        int code = -100;
        try {
          RunToTheEnd([&gameFolder, &rest] {
            PrepareShutdownForRun();
            g_vizuFolder = gameFolder;
            SetProgramFolder(gameFolder);
            NoteGameStarted();
            platform::Renderer& renderer = platform::TheKit().renderer();
            RequireInChild(LimitAddressSpace(32u << 20), "the limit is set");
            try {
              while (renderer.MakeImage(1024, 1024, true) >= 0) {
              }
            } catch (const std::bad_alloc&) {
            }
            for (size_t block : {size_t{1} << 20, size_t{4} << 10, size_t{64}}) {
              try {
                for (;;) rest.push_back(std::make_unique<char[]>(block));
              } catch (const std::bad_alloc&) {
              }
            }
            throw std::bad_alloc();
            return 0;
          });
        } catch (const ProgramEnded& ended) {
          code = ended.code;
        }
        rest.clear();
        platform::TheKit().renderer().ReleaseAllImages();
        RequireInChild(code == EXIT_CODE_NO_MEMORY, "the run ended for want of memory");
        RequireInChild(std::filesystem::exists(game() / "Vizu.ini"), "the settings were written");
        EndLimitedChild();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
