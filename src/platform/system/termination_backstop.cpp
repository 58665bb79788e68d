#include "platform/system/termination_backstop.h"

#include <pthread.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/files/whole_file_writer.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

// What the game's thread handed over last. Never destroyed: the backstop
// may read it while the program's static objects go.
struct HandedOver {
  std::mutex lock;
  std::filesystem::path path;
  std::string bytes;
  bool any = false;
};

HandedOver& Handed() {
  static auto* handed = new HandedOver;
  return *handed;
}

// One step of the backstop's end, run on a thread of its own because it may
// hang on storage or a full pipe; the end waits for it a while only.
struct Step {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  // The write's outcome, once done.
  bool written = false;
  std::string reason;
};

// Runs `work` on a detached thread and waits up to `wait` for it; true when
// it finished in time. `work` gets the step to fill in under its lock.
template <typename Work>
bool RunForAWhile(std::chrono::milliseconds wait, const std::shared_ptr<Step>& step, Work work) {
  try {
    std::thread([step, work = std::move(work)] {
      work(*step);
      std::lock_guard lock(step->lock);
      step->done = true;
      step->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the end does not wait for one.
    return false;
  }
  std::unique_lock lock(step->lock);
  return step->finished.wait_for(lock, wait, [&step] { return step->done; });
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<size_t>(wrote));
  }
}

// The line that says why the program ends, and what became of the settings.
std::string LastLine(int signalNumber, bool any, bool returned, const Step& write) {
  const char* name = sigabbrev_np(signalNumber);
  std::string line = "vizu: the game did not stop in time after SIG" + std::string(name != nullptr ? name : "?") +
                     ": ended without closing in order";
  if (!any) return line + "\n";
  if (!returned) return line + ", the settings could not be written (the write did not return in time)\n";
  if (write.written) return line + ", the settings written\n";
  return line + ", the settings not written (" + write.reason + ")\n";
}

// Writes the file handed over, says why the program ends and ends it by the
// signal. The write and the line each run on a thread of their own and are
// waited for a bounded time, so the end comes whatever they do.
[[noreturn]] void EndLate(int signalNumber, const FileSync& sync) {
  std::filesystem::path path;
  std::string bytes;
  bool any = false;
  {
    std::lock_guard lock(Handed().lock);
    path = Handed().path;
    bytes = Handed().bytes;
    any = Handed().any;
  }
  const auto write = std::make_shared<Step>();
  const bool returned = any && RunForAWhile(kBackstopWriteWait, write, [path, bytes, sync](Step& step) {
                          std::string reason;
                          const bool written = WriteWholeFileBytes(path, bytes, reason, sync);
                          std::lock_guard lock(step.lock);
                          step.written = written;
                          step.reason = std::move(reason);
                        });
  std::string line;
  {
    std::lock_guard lock(write->lock);
    line = LastLine(signalNumber, any, returned, *write);
  }
  // A write held in its folder leaves its temporary there, and so may an
  // orderly write held beside it: the process that could finish them ends.
  const bool removeTemporaries = any && !returned;
  RunForAWhile(kBackstopLineWait, std::make_shared<Step>(), [line, removeTemporaries, path](Step&) {
    WriteAll(STDERR_FILENO, line);
    if (removeTemporaries) RemoveThisRunsTemporaries(path.parent_path());
  });
  EndBySignalAtOnce(signalNumber);
}

void RunBackstop(std::chrono::milliseconds grace, const FileSync& sync) {
  pthread_setname_np(pthread_self(), "vizu-backstop");
  for (;;) {
    if (WaitForTerminationSignal() == 0) continue;
    std::this_thread::sleep_for(grace);
    // A request forgotten meanwhile (a test's) waits for the next.
    if (const int signalNumber = TerminationSignal(); signalNumber != 0) EndLate(signalNumber, sync);
  }
}

}  // namespace

void StartTerminationBackstop(std::chrono::milliseconds grace, FileSync sync) {
  static std::once_flag once;
  std::call_once(once, [grace, &sync] {
    try {
      std::thread(RunBackstop, grace, std::move(sync)).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the cooperative end alone remains.
    }
  });
}

void HandOverFileForBackstop(const std::filesystem::path& path, std::string bytes) {
  std::lock_guard lock(Handed().lock);
  if (Handed().any && Handed().path == path && Handed().bytes == bytes) return;
  Handed().path = path;
  Handed().bytes = std::move(bytes);
  Handed().any = true;
}

void ForgetFileForBackstop() {
  std::lock_guard lock(Handed().lock);
  Handed().any = false;
  Handed().bytes.clear();
}

}  // namespace platform
