// The termination signals: the first is noted and the program goes on to
// its orderly end, a second ends it at once, the end is by the signal, and
// a child forked while a box is shown ends with the program. Each case runs
// in a child process of its own (a death test), where the handlers are
// installed and the signals raised, so this test program keeps its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/whole_file_writer.h"
#include "platform/system/termination_backstop.h"
#include "platform/system/termination_signals.h"
#include "temp_folder.h"

namespace platform {
namespace {

// Inside a death test, first: the signals as a program started from a
// terminal finds them, whatever this test program was started with (a job
// in the background ignores SIGINT, nohup SIGHUP); then the handlers.
void InstallAsAtStart() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXCPU}) ::signal(signal, SIG_DFL);
  InstallTerminationHandlers();
}

// Inside a death test: ends the child process with 1 and says why.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what);
  std::fflush(stderr);
  _exit(1);
}

// Waits for process `pid` to end, up to a minute (a bound no load reaches:
// the ends waited for come within seconds); its wait status, or -1 (and the
// process killed) when it did not end.
int WaitStatus(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Forks a child that tells it is running (after every fork hook) and then
// waits for a signal; returns once it runs.
pid_t ForkWaitingChild() {
  int ready[2];
  Require(pipe(ready) == 0, "a pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    const char byte = 1;
    (void)!write(ready[1], &byte, 1);
    for (;;) pause();
  }
  char byte = 0;
  Require(read(ready[0], &byte, 1) == 1, "the child runs");
  close(ready[0]);
  close(ready[1]);
  return pid;
}

struct SignalName {
  int number;
  const char* name;
  friend void PrintTo(const SignalName& signal, std::ostream* out) { *out << signal.name; }
};
constexpr SignalName kSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGXCPU, "SIGXCPU"}};

class TerminationSignalsDeathTest : public ::testing::TestWithParam<SignalName> {};

TEST_P(TerminationSignalsDeathTest, TheFirstSignalIsNotedAndTheProgramGoesOn) {
  const int signal = GetParam().number;
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        Require(!TerminationRequested(), "no request before the signal");
        raise(signal);
        Require(TerminationSignal() == signal, "the signal is noted");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_P(TerminationSignalsDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  const int signal = GetParam().number;
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        ::signal(signal, SIG_IGN);
        InstallTerminationHandlers();
        raise(signal);
        Require(!TerminationRequested(), "no request");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// But for SIGXCPU: past the soft limit on CPU time the system sends it
// again every second of CPU time, which asks nothing more than the first
// request did (a hang is the backstop's, and the hard limit's).
TEST_P(TerminationSignalsDeathTest, ASecondSignalEndsTheProcessAtOnce) {
  const int signal = GetParam().number;
  for (const SignalName& first : kSignals) {
    if (signal == SIGXCPU) {
      EXPECT_EXIT(
          {
            InstallAsAtStart();
            raise(first.number);
            raise(signal);
            raise(signal);
            Require(TerminationSignal() == first.number, "the first request stands");
            _exit(0);
          },
          ::testing::ExitedWithCode(0), "")
          << first.name << " then " << GetParam().name;
      continue;
    }
    EXPECT_EXIT(
        {
          InstallAsAtStart();
          raise(first.number);
          raise(signal);
          _exit(0);
        },
        ::testing::KilledBySignal(signal), "")
        << first.name << " then " << GetParam().name;
  }
}

// An end asked for is no crash: no core is left, even by a signal whose
// default action dumps one (SIGXCPU) where the system would write it.
TEST_P(TerminationSignalsDeathTest, TheEndIsByTheSignal) {
  const int signal = GetParam().number;
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        raise(signal);
        EndByTerminationSignal();
        _exit(0);
      },
      [signal](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == signal && !WCOREDUMP(status); }, "");
}

TEST_P(TerminationSignalsDeathTest, AChildForkedForABoxIsKilledByTheSignal) {
  const int signal = GetParam().number;
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        const ForkedChildrenEndWithProgram boxEndsWithProgram;
        const pid_t child = ForkWaitingChild();
        raise(signal);
        const int status = WaitStatus(child);
        Require(status != -1, "the child ended");
        Require(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child was killed");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsDeathTest, ::testing::ValuesIn(kSignals),
                         [](const ::testing::TestParamInfo<SignalName>& info) { return info.param.name; });

TEST(ForkedChildrenDeathTest, AChildForkedAfterTheSignalEndsBeforeItRuns) {
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        raise(SIGTERM);
        const ForkedChildrenEndWithProgram boxEndsWithProgram;
        const pid_t child = fork();
        if (child == 0) _exit(7);
        const int status = WaitStatus(child);
        Require(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) != 7, "the child ended before it ran");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ForkedChildrenDeathTest, TheTerminalsCtrlCEndsTheChildToo) {
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        const ForkedChildrenEndWithProgram boxEndsWithProgram;
        const pid_t child = ForkWaitingChild();
        kill(child, SIGINT);
        const int status = WaitStatus(child);
        Require(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT, "the child ended on SIGINT");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A box came and went; then the program forked another child (the
// desktop's opener): the signal leaves that one alone.
TEST(ForkedChildrenDeathTest, ChildrenForkedOutsideABoxAreLeftAlone) {
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        {
          const ForkedChildrenEndWithProgram boxEndsWithProgram;
          const pid_t boxChild = ForkWaitingChild();
          kill(boxChild, SIGKILL);
          WaitStatus(boxChild);
        }
        const pid_t other = ForkWaitingChild();
        raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Require(waitpid(other, nullptr, WNOHANG) == 0, "the other child still runs");
        kill(other, SIGKILL);
        waitpid(other, nullptr, 0);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Ending now, once the program's work is done: no exit handler runs (a
// library's may wait for its threads for seconds on a busy machine), what
// was printed is out, and a run asked to end by a signal ends by it.
TEST(EndProcessNowDeathTest, EndsWithTheCodeAndRunsNoExitHandler) {
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        std::atexit([] { std::fputs(" and an exit handler ran", stderr); });
        std::fputs("printed", stderr);
        EndProcessNow(3);
      },
      ::testing::ExitedWithCode(3), "printed$");
}

TEST(EndProcessNowDeathTest, ARunAskedToEndBySignalEndsByIt) {
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        raise(SIGHUP);
        EndProcessNow(0);
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

// The backstop: a game's thread held in a call that never returns (here a
// read of a pipe no one writes, restarted after the signal) still ends the
// run, by the signal, after the grace, with the settings handed over
// written and a line that says the game did not stop in time. How soon
// after the grace the end comes is a figure of the machine's load, measured
// by the benchmarks (bench/termination_end_bench.cpp), not here.
struct BackstopRun {
  int status = -1;  // the wait status, or -1 when the child did not end
  std::chrono::milliseconds took{0};
  std::string errorOutput;
};

constexpr const char* kHandedSettings = "[DEFAULT]\r\nFrameSkip=2\r\n";

// Where the child's game thread is held.
enum class HeldIn {
  Read,   // a read of a pipe no one writes
  Flush,  // the flush of its own write of the settings, as is every flush
};

// A flush that never returns: the storage stopped answering.
int FlushThatNeverReturns(int) {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// A flush that returns at once: a test of what is written, not of how long
// a busy disk takes to flush it.
int FlushAtOnce(int) { return 0; }

// Waits until the monotonic clock, the one the backstop's times are on, is
// `into` a second (the next time it gets there).
void WaitUntilIntoASecond(std::chrono::milliseconds into) {
  const auto fraction = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::milliseconds(now.tv_nsec / 1'000'000);
  };
  while (fraction() > into) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while (fraction() < into) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Forks a child that installs the handlers and the backstop (with `grace`
// and, when it is held in a read, `sync`), hands over the bytes of
// `handOvers` one after another for `settings` (when it has a path), tells
// it is ready and is held for good as `held` says; sends it `signal` (when
// the monotonic clock is `sendInto` a second, if it says) and waits for its
// end (see WaitStatus).
BackstopRun RunHeldChild(int signal, std::chrono::milliseconds grace, const std::filesystem::path& settings,
                         const std::vector<std::string>& handOvers = {kHandedSettings}, HeldIn held = HeldIn::Read,
                         FileSync sync = SyncFileToDisk,
                         std::optional<std::chrono::milliseconds> sendInto = std::nullopt) {
  int ready[2], errors[2], never[2];
  Require(pipe(ready) == 0 && pipe(errors) == 0 && pipe(never) == 0, "pipes");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(errors[1], STDERR_FILENO);
    InstallAsAtStart();
    const auto tellReady = [&ready] {
      const char byte = 1;
      (void)!write(ready[1], &byte, 1);
    };
    const auto handOver = [&] {
      if (!settings.empty()) {
        for (const std::string& handed : handOvers) HandOverFileForBackstop(settings, handed);
      }
    };
    if (held == HeldIn::Flush) {
      StartTerminationBackstop(grace, FlushThatNeverReturns);
      handOver();
      // The orderly write, its temporary made, is held in its flush.
      std::string reason;
      WriteWholeFileBytes(settings, kHandedSettings, reason, [&tellReady](int fd) {
        tellReady();
        return FlushThatNeverReturns(fd);
      });
      _exit(1);
    }
    StartTerminationBackstop(grace, sync);
    handOver();
    tellReady();
    char none = 0;
    for (;;) (void)!read(never[0], &none, 1);
  }
  close(errors[1]);
  char byte = 0;
  Require(read(ready[0], &byte, 1) == 1, "the child runs");
  if (sendInto) WaitUntilIntoASecond(*sendInto);
  const auto sent = std::chrono::steady_clock::now();
  kill(pid, signal);
  BackstopRun run;
  run.status = WaitStatus(pid);
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  char buffer[512];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) run.errorOutput.append(buffer, got);
  for (int fd : {ready[0], ready[1], errors[0], never[0], never[1]}) close(fd);
  return run;
}

class TerminationBackstopTest : public ::testing::TestWithParam<SignalName> {};

TEST_P(TerminationBackstopTest, AThreadHeldForGoodEndsByTheSignalWithTheSettingsWritten) {
  const testing_support::TempFolder folder;
  const std::filesystem::path settings = folder.path() / "Vizu.ini";
  const BackstopRun run = RunHeldChild(GetParam().number, kTerminationGrace, settings);
  ASSERT_NE(run.status, -1) << "the held child did not end";
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == GetParam().number) << run.errorOutput;
  EXPECT_GE(run.took, kTerminationGrace);
  EXPECT_EQ(folder.Read("Vizu.ini"), kHandedSettings);
  EXPECT_EQ(testing_support::TemporariesIn(folder.path()), 0);
  EXPECT_NE(run.errorOutput.find(std::string("did not stop in time after ") + GetParam().name), std::string::npos)
      << run.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationBackstopTest, ::testing::ValuesIn(kSignals),
                         [](const ::testing::TestParamInfo<SignalName>& info) { return info.param.name; });

// Storage that hangs every flush, the game thread's and the backstop's
// alike (its write began at the signal): the run still ends by the signal
// after the grace, says so and says the settings could not be written, and
// leaves none of its temporaries.
TEST(TerminationBackstopDeathTest, AWriteThatNeverReturnsStillEndsWithTheLine) {
  const testing_support::TempFolder folder;
  const BackstopRun run = RunHeldChild(SIGTERM, kTerminationGrace, folder.path() / "Vizu.ini", {kHandedSettings}, HeldIn::Flush);
  ASSERT_NE(run.status, -1) << "the held child did not end";
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.errorOutput;
  EXPECT_GE(run.took, kTerminationGrace);
  EXPECT_NE(run.errorOutput.find("did not stop in time after SIGTERM"), std::string::npos) << run.errorOutput;
  EXPECT_NE(run.errorOutput.find("the settings could not be written"), std::string::npos) << run.errorOutput;
  EXPECT_EQ(testing_support::TemporariesIn(folder.path()), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Vizu.ini"));
}

// The end's time carries into the next second: sent 350 ms into a second,
// the grace of 1.5 s ends 850 ms into one, and the end is due 400 ms after
// that (a time lost in the carry would be past, and the end would come at
// once, before the line). Every flush held, the run says so before it ends.
TEST(TerminationBackstopDeathTest, AGraceEndingLateInASecondStillEndsAfterTheLineInTime) {
  const testing_support::TempFolder folder;
  const BackstopRun run = RunHeldChild(SIGTERM, kTerminationGrace, folder.path() / "Vizu.ini", {kHandedSettings},
                                       HeldIn::Flush, SyncFileToDisk, std::chrono::milliseconds(350));
  ASSERT_NE(run.status, -1) << "the held child did not end";
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.errorOutput;
  EXPECT_GE(run.took, kTerminationGrace);
  EXPECT_NE(run.errorOutput.find("did not stop in time after SIGTERM"), std::string::npos) << run.errorOutput;
  EXPECT_NE(run.errorOutput.find("the settings could not be written"), std::string::npos) << run.errorOutput;
}

// The settings handed over are on disk at the signal, not only once the
// grace is out: the child's write hook tells the write, which must come
// while the backstop still waits out a grace of an hour (the alarm only
// ends a child that would otherwise wait that hour).
TEST(TerminationBackstopDeathTest, TheSettingsAreWrittenAtTheSignalBeforeTheGraceIsOut) {
  const testing_support::TempFolder folder;
  const std::filesystem::path settings = folder.path() / "Vizu.ini";
  EXPECT_EXIT(
      {
        alarm(60);
        InstallAsAtStart();
        static int flushed[2];
        Require(pipe(flushed) == 0, "a pipe");
        StartTerminationBackstop(std::chrono::hours(1), [](int) {
          const char byte = 1;
          (void)!write(flushed[1], &byte, 1);
          return 0;
        });
        HandOverFileForBackstop(settings, kHandedSettings);
        raise(SIGTERM);
        char byte = 0;
        Require(read(flushed[0], &byte, 1) == 1, "the write's flush was told");
        // The flush comes before the rename: the file is whole once the
        // writer has let go of it.
        AwaitBackstopWrite();
        std::ifstream in(settings, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Require(written == kHandedSettings, "the settings handed over were written");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Settings handed over after the write at the signal (the game's thread
// still ran a little) are written again at the end, in place of those.
TEST(TerminationBackstopDeathTest, SettingsHandedOverAfterTheSignalsWriteAreWrittenAtTheEnd) {
  const testing_support::TempFolder folder;
  const std::filesystem::path settings = folder.path() / "Vizu.ini";
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        static int flushed[2];
        Require(pipe(flushed) == 0, "a pipe");
        StartTerminationBackstop(kTerminationGrace, [](int) {
          const char byte = 1;
          (void)!write(flushed[1], &byte, 1);
          return 0;
        });
        HandOverFileForBackstop(settings, "FrameSkip=2\r\n");
        raise(SIGTERM);
        char byte = 0;
        Require(read(flushed[0], &byte, 1) == 1, "the write at the signal");
        AwaitBackstopWrite();
        HandOverFileForBackstop(settings, "FrameSkip=0\r\n");
        for (;;) pause();
      },
      ::testing::KilledBySignal(SIGTERM), "did not stop in time after SIGTERM: ended without closing in order, the settings written");
  EXPECT_EQ(folder.Read("Vizu.ini"), "FrameSkip=0\r\n");
}

TEST(TerminationBackstopDeathTest, NothingHandedOverNothingWritten) {
  const testing_support::TempFolder folder;
  const BackstopRun run = RunHeldChild(SIGTERM, std::chrono::milliseconds(100), {});
  ASSERT_NE(run.status, -1) << "the held child did not end";
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_NE(run.errorOutput.find("did not stop in time"), std::string::npos) << run.errorOutput;
}

// Each hand-over replaces the one before: what is written is what was
// handed over last, even when it is what was handed over before that.
TEST(TerminationBackstopDeathTest, WhatWasHandedOverLastIsWritten) {
  const std::string skipTwo = "FrameSkip=2\r\n", skipZero = "FrameSkip=0\r\n";
  const struct {
    std::vector<std::string> handOvers;
    std::string written;
  } cases[] = {
      {{skipTwo, skipZero}, skipZero},
      {{skipTwo, skipZero, skipTwo}, skipTwo},
  };
  for (const auto& c : cases) {
    const testing_support::TempFolder folder;
    // The grace of a run: the write at the signal is waited for no longer
    // once that is out.
    const BackstopRun run =
        RunHeldChild(SIGTERM, kTerminationGrace, folder.path() / "Vizu.ini", c.handOvers, HeldIn::Read, FlushAtOnce);
    ASSERT_NE(run.status, -1) << "the held child did not end";
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.errorOutput;
    EXPECT_EQ(folder.Read("Vizu.ini"), c.written) << c.handOvers.size() << " hand-overs";
  }
}

// A request forgotten within the grace (a test's) ends nothing; the next
// one is heard again.
TEST(TerminationBackstopDeathTest, AForgottenRequestEndsNothing) {
  EXPECT_EXIT(
      {
        InstallAsAtStart();
        StartTerminationBackstop(std::chrono::milliseconds(200));
        raise(SIGTERM);
        ForgetTerminationRequest();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        raise(SIGHUP);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        _exit(0);
      },
      ::testing::KilledBySignal(SIGHUP), "did not stop in time after SIGHUP");
}

}  // namespace
}  // namespace platform
