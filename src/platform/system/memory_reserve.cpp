/*
 * Holds a range of address space, mapped without access, that can be given up and taken again.
 * Letting go leaves g_wanted set, so TakeBackMemoryReserve works only after a first
 * HoldMemoryReserve.
 */
#include "platform/system/memory_reserve.h"

#include <sys/mman.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<void*> g_reserve{nullptr};
std::atomic<bool> g_wanted{false};

}  // namespace

bool HoldMemoryReserve() {
  g_wanted.store(true);
  if (g_reserve.load() != nullptr) return true;
  void* taken = mmap(nullptr, kMemoryReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (taken == MAP_FAILED) return false;
  void* none = nullptr;
  // If another thread stored its mapping first, this one is unmapped again.
  if (!g_reserve.compare_exchange_strong(none, taken)) munmap(taken, kMemoryReserveBytes);
  return true;
}

void LetGoMemoryReserve() {
  if (void* held = g_reserve.exchange(nullptr); held != nullptr) munmap(held, kMemoryReserveBytes);
}

void TakeBackMemoryReserve() {
  if (g_wanted.load()) HoldMemoryReserve();
}

bool MemoryReserveHeld() { return g_reserve.load() != nullptr; }

}  // namespace platform
