// How soon a run whose game's thread is held for good ends after a
// termination signal: a child held in a read that never returns, with the
// backstop started as the program starts it and the settings handed over,
// is sent SIGTERM, and its end is waited for. Baseline in the same run: the
// same child ended by SIGKILL, which ends it at once (what the machine takes
// to end and reap a process). "end_ms" is the time from the signal to the
// end; "x_due" that time less the baseline's over the time the end is due
// by at the latest (the grace, the write's wait and the line's wait): about
// 0.8 on a free machine (the settings written at the signal, the end comes
// right after the grace), above 1 where a loaded machine runs the ending
// process so late that the system's timer ends it.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/system/termination_backstop.h"
#include "platform/system/termination_signals.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Forks the held child and returns its id once it runs, the backstop
// started and the settings handed over.
pid_t StartHeldChild(const fs::path& folder) {
  int ready[2], never[2];
  if (pipe(ready) != 0 || pipe(never) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    platform::InstallTerminationHandlers();
    platform::StartTerminationBackstop();
    platform::HandOverFileForBackstop(folder / "Vizu.ini", "[DEFAULT]\r\nFrameSkip=2\r\n");
    const char byte = 1;
    (void)!write(ready[1], &byte, 1);
    char none = 0;
    for (;;) (void)!read(never[0], &none, 1);
  }
  char byte = 0;
  const bool runs = pid > 0 && read(ready[0], &byte, 1) == 1;
  for (int fd : {ready[0], ready[1], never[0], never[1]}) close(fd);
  return runs ? pid : -1;
}

// Seconds from `signal` sent to the held child to its end, or -1.
double EndAfter(int signal, const fs::path& folder) {
  const pid_t pid = StartHeldChild(folder);
  if (pid < 0) return -1;
  const auto sent = Clock::now();
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double>(Clock::now() - sent).count();
}

void BM_TerminationEndOfAHeldRun(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("vizu_termination_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const double due =
      std::chrono::duration<double>(platform::kTerminationGrace + platform::kBackstopWriteWait + platform::kBackstopLineWait)
          .count();
  double ended = 0, baseline = 0;
  for (auto _ : state) {
    ended += EndAfter(SIGTERM, folder);
    baseline += EndAfter(SIGKILL, folder);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["end_ms"] = 1000 * ended / runs;
  state.counters["kill_ms"] = 1000 * baseline / runs;
  state.counters["x_due"] = (ended - baseline) / runs / due;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
BENCHMARK(BM_TerminationEndOfAHeldRun)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
