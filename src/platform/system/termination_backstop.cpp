#include "platform/system/termination_backstop.h"

#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "platform/files/held_game_folder.h"
#include "platform/files/owned_descriptor.h"
#include "platform/system/memory_refusal.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

// What the game's thread handed over last. Never destroyed: the backstop
// may read it while the program's static objects go.
struct HandedOver {
  std::mutex lock;  // held by the writer through its write
  std::filesystem::path path;
  std::string bytes;
  bool any = false;
  // Where `path` lies in the game folder held for the run: that folder, under
  // a descriptor of its own, and the file's name in it; the file is then
  // written beneath it, never through the path.
  OwnedDescriptor heldFolder;
  std::string name;
  // What the end needs to know of it, under a lock of its own, which no
  // write holds: whether there is a file, which hand-over it is (counted),
  // its held folder's descriptor and, without one, its folder's path.
  std::mutex summaryLock;
  bool anySummary = false;
  unsigned long long generation = 0;
  int heldFolderFd = -1;
  char folder[4096] = {};
};

HandedOver& Handed() {
  static auto* handed = new HandedOver;
  return *handed;
}

// The writer of the file handed over: a thread of its own, started with
// the backstop (so that its end asks for no new thread, nor memory for one)
// because the write may hang on storage; the end waits for it a while only.
// It writes at the signal, so that the settings are on disk before anything
// the backstop may cut, and again at the end should the game's thread have
// handed over other settings meanwhile.
struct Writer {
  sem_t go;
  std::mutex lock;
  std::condition_variable finished;
  bool started = false;
  bool busy = false;                      // asked to write, not yet done
  unsigned long long writtenGeneration = 0;  // the hand-over of the last write done (0: none)
  bool written = false;
  char reason[200] = {};
};

Writer& TheWriter() {
  static auto* writer = new Writer;
  return *writer;
}

// The backstop's threads do little: each gets a small stack, not the 8 MiB
// of address space a thread takes by default (a limit on the address space
// leaves the game that much less).
constexpr size_t kSmallStack = size_t{256} << 10;

// Starts `body` on a detached thread of a small stack; false when no thread
// could be had.
bool StartSmallThread(std::function<void()> body) {
  auto* owned = new (std::nothrow) std::function<void()>(std::move(body));
  if (owned == nullptr) return false;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kSmallStack);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread{};
  const int error = pthread_create(
      &thread, &attributes,
      [](void* given) -> void* {
        const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(given));
        (*run)();
        return nullptr;
      },
      owned);
  pthread_attr_destroy(&attributes);
  if (error != 0) delete owned;
  return error == 0;
}

void RunWriter(const FileSync& sync) {
  pthread_setname_np(pthread_self(), "vizu-backstop-w");
  Writer& writer = TheWriter();
  for (;;) {
    while (sem_wait(&writer.go) != 0) {
    }
    bool written = false;
    unsigned long long generation = 0;
    std::string reason;
    {
      // The game's thread may be held (that is why the end came): what it
      // handed over is written as it stands, with no copy.
      std::lock_guard handed(Handed().lock);
      const HandedOver& file = Handed();
      {
        std::lock_guard summary(Handed().summaryLock);
        generation = Handed().generation;
      }
      const auto write = [&] {
        if (!file.any) return;
        written = file.heldFolder.valid()
                      ? WriteWholeFileBytesIn(file.heldFolder.get(), file.name, file.bytes, reason, sync)
                      : WriteWholeFileBytes(file.path, file.bytes, reason, sync);
      };
      if (!RanWithinMemory(write)) {
        written = false;
        reason.clear();
      }
    }
    std::lock_guard lock(writer.lock);
    writer.written = written;
    std::snprintf(writer.reason, sizeof writer.reason, "%s", reason.empty() ? "no memory to write it" : reason.c_str());
    writer.writtenGeneration = generation;
    writer.busy = false;
    writer.finished.notify_all();
  }
}

// Asks the writer for a write of what is handed over now, unless it is at
// one already.
void AskForWrite() {
  Writer& writer = TheWriter();
  {
    std::lock_guard summary(Handed().summaryLock);
    if (!Handed().anySummary) return;
  }
  if (!writer.started) return;
  std::lock_guard lock(writer.lock);
  if (writer.busy) return;
  writer.busy = true;
  sem_post(&writer.go);
}

// Ends the process by `signalNumber` at `when` (on the monotonic clock)
// whatever this thread then waits on: the kernel delivers the signal, with
// its default action, to this very thread, scheduled or not.
void EndBySignalAt(int signalNumber, const timespec& when) {
  TakeDefaultActionWithoutCore(signalNumber);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signalNumber;
  event._sigev_un._tid = gettid();
  timer_t timer{};
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return;
  itimerspec setting{};
  setting.it_value = when;
  timer_settime(timer, TIMER_ABSTIME, &setting, nullptr);
}

// A time of the monotonic clock as the steady clock's (the same clock).
std::chrono::steady_clock::time_point OnSteadyClock(const timespec& when) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(when.tv_sec) +
                                                                     std::chrono::nanoseconds(when.tv_nsec)));
}

timespec Later(const timespec& from, std::chrono::milliseconds by) {
  timespec later = from;
  const long long nanos = static_cast<long long>(from.tv_nsec) + by.count() * 1'000'000LL;
  later.tv_sec += static_cast<time_t>(nanos / 1'000'000'000LL);
  later.tv_nsec = static_cast<long>(nanos % 1'000'000'000LL);
  return later;
}

// Writes `text` to `fd` as far as it takes it within `wait`: an output
// that is a full pipe is waited for that long, never more.
void WriteWithin(int fd, std::string_view text, std::chrono::milliseconds wait) {
  while (!text.empty()) {
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || (ready.revents & POLLOUT) == 0) return;
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<size_t>(wrote));
  }
}

// The line that says why the program ends, and what became of the settings,
// made in `line` (no memory asked for).
std::string_view LastLine(char (&line)[400], int signalNumber, bool any, bool returned, bool written,
                          const char* reason) {
  const char* name = sigabbrev_np(signalNumber);
  const char* settings = !any        ? ""
                         : !returned ? ", the settings could not be written (the write did not return in time)"
                         : written   ? ", the settings written"
                                     : ", the settings not written (";
  const int length =
      std::snprintf(line, sizeof line, "vizu: the game did not stop in time after SIG%s: ended without closing in order%s%s%s\n",
                    name != nullptr ? name : "?", settings, any && returned && !written ? reason : "",
                    any && returned && !written ? ")" : "");
  return std::string_view(line, length < 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), sizeof line - 1));
}

// Writes the file handed over, says why the program ends and ends it by the
// signal. The end comes at a fixed time after the grace (a timer of the
// kernel's sends the signal), whatever the write, the line or the removal
// of the temporaries wait on; none of them starts a thread or asks for
// memory it may not get.
[[noreturn]] void EndLate(int signalNumber, const timespec& graceEnded) {
  EndBySignalAt(signalNumber, Later(graceEnded, kBackstopWriteWait + kBackstopLineWait));
  bool any = false;
  unsigned long long generation = 0;
  char folder[sizeof Handed().folder] = {};
  int heldFolder = -1;
  {
    std::lock_guard lock(Handed().summaryLock);
    any = Handed().anySummary;
    generation = Handed().generation;
    heldFolder = Handed().heldFolderFd;
    std::memcpy(folder, Handed().folder, sizeof folder);
  }
  Writer& writer = TheWriter();
  bool returned = false, written = false;
  char reason[sizeof writer.reason] = {};
  if (any && writer.started) {
    std::unique_lock lock(writer.lock);
    const auto current = [&writer, generation] { return !writer.busy && writer.writtenGeneration == generation; };
    if (current()) {
      returned = true;
    } else if (!writer.busy) {
      // Settings handed over since the write at the signal are written
      // again, waited for until a time fixed from the grace's end (not
      // from when this thread runs again, which a loaded machine delays).
      writer.busy = true;
      sem_post(&writer.go);
      returned = writer.finished.wait_until(lock, OnSteadyClock(graceEnded) + kBackstopWriteWait, current);
    }
    // A write still under way has had the whole grace since the signal:
    // it is waited for no longer, so that the line comes well before the end.
    written = writer.written;
    std::memcpy(reason, writer.reason, sizeof reason);
  }
  char line[400];
  WriteWithin(STDERR_FILENO, LastLine(line, signalNumber, any, returned, written, reason), kBackstopLineWait);
  // A write held in its folder leaves its temporary there, and so may an
  // orderly write held beside it: the process that could finish them ends.
  if (any && !returned) {
    if (heldFolder >= 0) {
      RemoveThisRunsTemporariesIn(heldFolder);
    } else {
      (void)RanWithinMemory([&folder] { RemoveThisRunsTemporaries(folder); });
    }
  }
  EndBySignalAtOnce(signalNumber);
}

void RunBackstop(std::chrono::milliseconds grace) {
  pthread_setname_np(pthread_self(), "vizu-backstop");
  for (;;) {
    if (WaitForTerminationSignal() == 0) continue;
    timespec woke{};
    clock_gettime(CLOCK_MONOTONIC, &woke);
    // The settings first: written now, they are on disk whatever the end
    // then waits on, however late a loaded machine runs this thread again.
    AskForWrite();
    const timespec graceEnds = Later(woke, grace);
    std::this_thread::sleep_until(OnSteadyClock(graceEnds));
    // A request forgotten meanwhile (a test's) waits for the next.
    if (const int signalNumber = TerminationSignal(); signalNumber != 0) EndLate(signalNumber, graceEnds);
  }
}

}  // namespace

void StartTerminationBackstop(std::chrono::milliseconds grace, FileSync sync) {
  static std::once_flag once;
  std::call_once(once, [grace, &sync] {
    // No thread to write with: the end says the settings could not be
    // written. No thread for the backstop: the cooperative end alone
    // remains.
    Writer& writer = TheWriter();
    if (sem_init(&writer.go, 0, 0) == 0)
      writer.started = StartSmallThread([sync = std::move(sync)] { RunWriter(sync); });
    (void)StartSmallThread([grace] { RunBackstop(grace); });
  });
}

void HandOverFileForBackstop(const std::filesystem::path& path, std::string bytes) {
  std::lock_guard lock(Handed().lock);
  if (Handed().any && Handed().path == path && Handed().bytes == bytes) return;
  const FolderHandle* held = HeldFolderAt(path.parent_path());
  Handed().heldFolder = OwnedDescriptor(held ? DuplicateFolder(*held) : -1);
  Handed().name = path.filename().native();
  Handed().path = path;
  Handed().bytes = std::move(bytes);
  Handed().any = true;
  std::lock_guard summary(Handed().summaryLock);
  Handed().anySummary = true;
  ++Handed().generation;
  Handed().heldFolderFd = Handed().heldFolder.get();
  const std::string& whole = path.native();
  const size_t cut = whole.rfind('/');
  std::memset(Handed().folder, 0, sizeof Handed().folder);
  if (cut != std::string::npos && cut < sizeof Handed().folder)
    std::memcpy(Handed().folder, whole.data(), cut == 0 ? 1 : cut);
}

void ForgetFileForBackstop() {
  std::lock_guard lock(Handed().lock);
  Handed().any = false;
  Handed().bytes.clear();
  std::lock_guard summary(Handed().summaryLock);
  Handed().anySummary = false;
}

void AwaitBackstopWrite() {
  Writer& writer = TheWriter();
  std::unique_lock lock(writer.lock);
  writer.finished.wait(lock, [&writer] { return !writer.busy; });
}

}  // namespace platform
