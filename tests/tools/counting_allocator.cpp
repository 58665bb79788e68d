/*
 * Replaces the global operator new and delete so that heap use through them can be measured. Each
 * new goes to Take, directly or through TakeOrThrow, and each delete to Give; the two keep a
 * running total and a peak in atomics, so threads may allocate at once. Both sides count
 * malloc_usable_size of the block, so what is added is what is later taken off, and the figures
 * can exceed the sizes asked for.
 */
#include "counting_allocator.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace testing_support {

namespace {

std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};

void* Take(size_t size, size_t alignment) {
  // Plain new passes alignment 0 and lands on malloc; a size of 0 becomes 1, so a null pointer
  // means failure alone. aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become
  // 128.
  void* block = alignment <= alignof(std::max_align_t)
                    ? std::malloc(size == 0 ? 1 : size)
                    : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (block == nullptr) return nullptr;
  // fetch_add returns the total before this block, so the block is added again to get the total
  // with it.
  const int64_t held = g_held.fetch_add(static_cast<int64_t>(malloc_usable_size(block))) +
                       static_cast<int64_t>(malloc_usable_size(block));
  int64_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
  }
  return block;
}

void Give(void* block) {
  if (block == nullptr) return;
  // The size has to be read before free, after which the block may not be touched.
  g_held.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)));
  std::free(block);
}

void* TakeOrThrow(size_t size, size_t alignment) {
  void* block = Take(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

int64_t HeldHeapBytes() { return g_held.load(); }
int64_t PeakHeldHeapBytes() { return g_peak.load(); }
void ResetPeakHeldHeapBytes() { g_peak.store(g_held.load()); }

}  // namespace testing_support

using testing_support::Give;
using testing_support::Take;
using testing_support::TakeOrThrow;

void* operator new(size_t size) { return TakeOrThrow(size, 0); }
void* operator new[](size_t size) { return TakeOrThrow(size, 0); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size, 0); }
void* operator new(size_t size, std::align_val_t alignment) { return TakeOrThrow(size, static_cast<size_t>(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) {
  return TakeOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Take(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Take(size, static_cast<size_t>(alignment));
}
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, size_t) noexcept { Give(block); }
void operator delete[](void* block, size_t) noexcept { Give(block); }
void operator delete(void* block, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Give(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Give(block); }
