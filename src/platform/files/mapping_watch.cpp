#include "platform/files/mapping_watch.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace platform::mapping_watch {

namespace {

// More mappings than the program holds at once (the data reader holds one).
constexpr int kWatches = 64;

// One watched mapping. The handler may run on any thread while another
// thread starts or ends a watch, so a watch's range is read as a sequence
// lock: `sequence` is odd while the range is being written, and a range read
// between two equal even values is whole.
struct Watched {
  std::atomic<bool> taken{false};
  std::atomic<uint32_t> sequence{0};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  // The first page replaced by zeros; `end` while none is.
  std::atomic<uintptr_t> zeroedFrom{0};
  std::atomic<bool> cutShort{false};
};

Watched g_watches[kWatches];
struct sigaction g_previous {};
uintptr_t g_pageSize = 4096;
std::once_flag g_installed;

// Replaces [from, to) with zero pages of private memory, through the system
// call itself (which is safe in a signal handler).
bool ZeroPages(uintptr_t from, uintptr_t to) {
  const long placed = ::syscall(SYS_mmap, from, to - from, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  return placed == static_cast<long>(from);
}

// Zeroes the lost pages of the watched mapping that holds `address`, from
// its page on; false when no watched mapping holds it.
bool ZeroLostPages(uintptr_t address) {
  for (Watched& watched : g_watches) {
    const uint32_t before = watched.sequence.load(std::memory_order_acquire);
    if (before % 2 != 0) continue;
    const uintptr_t begin = watched.begin.load(std::memory_order_relaxed);
    const uintptr_t end = watched.end.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (watched.sequence.load(std::memory_order_relaxed) != before) continue;
    if (address < begin || address >= end) continue;
    // Only the thread that touches the mapping gets here for it, so the
    // zeroed stretch needs no lock. Pages already zeroed keep what the
    // reader wrote into them.
    const uintptr_t page = address & ~(g_pageSize - 1);
    const uintptr_t zeroedFrom = watched.zeroedFrom.load(std::memory_order_relaxed);
    if (page >= zeroedFrom || !ZeroPages(page, zeroedFrom)) return false;
    watched.zeroedFrom.store(page, std::memory_order_relaxed);
    watched.cutShort.store(true, std::memory_order_release);
    return true;
  }
  return false;
}

// A fault that is not ours: what would have happened without the watch.
void PassOn(int signal, siginfo_t* info, void* context) {
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  // The default action: put back, so that the touch, made again on return,
  // ends the program (a fault cannot be ignored).
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const bool ours = info != nullptr && info->si_code == BUS_ADRERR &&
                    ZeroLostPages(reinterpret_cast<uintptr_t>(info->si_addr));
  if (!ours) PassOn(signal, info, context);
  errno = savedErrno;
}

void Install() {
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize > 0) g_pageSize = static_cast<uintptr_t>(pageSize);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &g_previous);
}

bool HandlerInPlace() {
  struct sigaction current {};
  return ::sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
         current.sa_sigaction == OnBusError;
}

void WriteRange(Watched& watched, uintptr_t begin, uintptr_t end) {
  watched.sequence.fetch_add(1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  watched.begin.store(begin, std::memory_order_relaxed);
  watched.end.store(end, std::memory_order_relaxed);
  watched.zeroedFrom.store(end, std::memory_order_relaxed);
  watched.cutShort.store(false, std::memory_order_relaxed);
  watched.sequence.fetch_add(1, std::memory_order_release);
}

bool Valid(int watch) { return watch >= 0 && watch < kWatches; }

}  // namespace

int Watch(void* begin, size_t size) {
  std::call_once(g_installed, Install);
  if (begin == nullptr || size == 0 || !HandlerInPlace()) return kNone;
  for (int watch = 0; watch < kWatches; ++watch) {
    bool expected = false;
    if (!g_watches[watch].taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) continue;
    const auto first = reinterpret_cast<uintptr_t>(begin);
    WriteRange(g_watches[watch], first, first + size);
    return watch;
  }
  return kNone;
}

bool CutShort(int watch) { return Valid(watch) && g_watches[watch].cutShort.load(std::memory_order_acquire); }

void Unwatch(int watch) {
  if (!Valid(watch)) return;
  WriteRange(g_watches[watch], 0, 0);
  g_watches[watch].taken.store(false, std::memory_order_release);
}

}  // namespace platform::mapping_watch
