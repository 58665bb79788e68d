#include "runtime/helper_threads.h"

#include <immintrin.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace {

constexpr int kChunkBits = 32;
constexpr uint64_t kChunkMask = (uint64_t{1} << kChunkBits) - 1;

uint64_t Claim(uint64_t job, size_t chunk) { return job << kChunkBits | chunk; }
uint64_t JobOf(uint64_t claim) { return claim >> kChunkBits; }
size_t ChunkOf(uint64_t claim) { return static_cast<size_t>(claim & kChunkMask); }

// Waiting a moment on another thread: a pause, and now and then the core
// handed to another thread, so that a wait on a busy machine does not hold
// the core from the thread waited for.
void Pause(unsigned& spins) {
  if (++spins % 64 == 0)
    std::this_thread::yield();
  else
    _mm_pause();
}

}  // namespace

HelperThreads::HelperThreads(int helpers) : helperCount_(std::max(0, helpers)) {}

HelperThreads::~HelperThreads() {
  if (threads_.empty()) return;
  if (startedIn_ != ::getpid()) {
    // A forked copy of this object: its threads stayed in the parent.
    for (std::thread& thread : threads_) thread.detach();
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int HelperThreads::ForThisMachine(int most) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, std::max(0, most));
}

void HelperThreads::Start() {
  startedIn_ = ::getpid();
  try {
    while (static_cast<int>(threads_.size()) < helperCount_) threads_.emplace_back([this] { Run(); });
  } catch (const std::system_error&) {
    // No more threads: those started share the work.
  }
  helperCount_ = static_cast<int>(threads_.size());
}

void HelperThreads::Run() {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
    if (stopping_) return;
    seen = job_;
    const std::function<void(size_t)>* work = work_;
    const size_t count = count_;
    lock.unlock();
    TakeChunks(seen, count, work);
    lock.lock();
  }
}

void HelperThreads::TakeChunks(uint64_t job, size_t count, const std::function<void(size_t)>* work) {
  unsigned spins = 0;
  for (;;) {
    uint64_t claim = claim_.load(std::memory_order_acquire);
    if (JobOf(claim) != (job & kChunkMask)) return;
    const size_t chunk = ChunkOf(claim);
    if (chunk >= count) return;
    // A chunk not yet prepared: the calling thread is at it.
    if (chunk >= prepared_.load(std::memory_order_acquire)) {
      Pause(spins);
      continue;
    }
    // Taking the chunk proves the work is still `job`: it cannot end while
    // a chunk is left, so `work` (which may be gone once the work is over)
    // and `count` are still its own.
    if (!claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel)) continue;
    (*work)(chunk);
    done_.fetch_add(1, std::memory_order_release);
  }
}

void HelperThreads::Share(size_t count, const std::function<void(size_t)>& prepare,
                          const std::function<void(size_t)>& work) {
  if (count == 0) return;
  std::unique_lock sharing(sharing_, std::try_to_lock);
  const bool alone = !sharing.owns_lock() || helperCount_ == 0 || count == 1 || count > kChunkMask ||
                     (!threads_.empty() && startedIn_ != ::getpid());
  if (alone) {
    for (size_t chunk = 0; chunk < count; ++chunk) {
      prepare(chunk);
      work(chunk);
    }
    return;
  }
  if (threads_.empty()) Start();
  uint64_t job;
  {
    const std::lock_guard lock(mutex_);
    job = ++job_ & kChunkMask;
    count_ = count;
    work_ = &work;
    prepared_.store(0, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    claim_.store(Claim(job, 0), std::memory_order_release);
  }
  wake_.notify_all();
  // Each helper may take a chunk while the calling thread works one.
  const size_t ahead = static_cast<size_t>(helperCount_) + 1;
  size_t prepared = 0;
  for (;;) {
    uint64_t claim = claim_.load(std::memory_order_acquire);
    const size_t next = ChunkOf(claim);
    while (prepared < count && prepared < next + ahead) {
      prepare(prepared);
      prepared_.store(++prepared, std::memory_order_release);
    }
    if (next >= count) break;
    if (!claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel)) continue;
    work(next);
    done_.fetch_add(1, std::memory_order_release);
  }
  unsigned spins = 0;
  while (done_.load(std::memory_order_acquire) < count) Pause(spins);
}
