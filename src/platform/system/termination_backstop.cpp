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

// The end of the backstop's last words, which it waits for a while.
struct LastWords {
  std::mutex lock;
  std::condition_variable said;
  bool done = false;
};

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<size_t>(wrote));
  }
}

// Writes the file handed over and says why the program ends. On a thread
// of its own: either may hang on storage or a full pipe, and the end does
// not wait for them past kBackstopWriteWait.
void SayLastWords(int signalNumber, const std::shared_ptr<LastWords>& words) {
  std::filesystem::path path;
  std::string bytes;
  bool any = false;
  {
    std::lock_guard lock(Handed().lock);
    path = Handed().path;
    bytes = Handed().bytes;
    any = Handed().any;
  }
  std::string reason;
  const bool written = any && WriteWholeFileBytes(path, bytes, reason);
  const char* name = sigabbrev_np(signalNumber);
  std::string line = "vizu: the game did not stop in time after SIG" + std::string(name != nullptr ? name : "?") +
                     ": ended without closing in order";
  if (any) line += written ? ", the settings written" : ", the settings not written (" + reason + ")";
  WriteAll(STDERR_FILENO, line + "\n");
  std::lock_guard lock(words->lock);
  words->done = true;
  words->said.notify_all();
}

[[noreturn]] void EndLate(int signalNumber) {
  auto words = std::make_shared<LastWords>();
  try {
    std::thread(SayLastWords, signalNumber, words).detach();
    std::unique_lock lock(words->lock);
    words->said.wait_for(lock, kBackstopWriteWait, [&words] { return words->done; });
  } catch (const std::system_error&) {
    // No thread to be had: the end does not wait for one.
  }
  EndBySignalAtOnce(signalNumber);
}

void RunBackstop(std::chrono::milliseconds grace) {
  pthread_setname_np(pthread_self(), "vizu-backstop");
  for (;;) {
    if (WaitForTerminationSignal() == 0) continue;
    std::this_thread::sleep_for(grace);
    // A request forgotten meanwhile (a test's) waits for the next.
    if (const int signalNumber = TerminationSignal(); signalNumber != 0) EndLate(signalNumber);
  }
}

}  // namespace

void StartTerminationBackstop(std::chrono::milliseconds grace) {
  static std::once_flag once;
  std::call_once(once, [grace] {
    try {
      std::thread(RunBackstop, grace).detach();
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
