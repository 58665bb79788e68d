/*
 * Replaces the C allocator's entry points with ones that forward to glibc and keep a shared
 * balance of bytes. While armed, requests draw on it and frees pay back; a request it cannot cover
 * gets null. Under the sanitizers only stubs are compiled, which report the budget unavailable.
 */
#include "allocation_budget.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>

#include "address_space_limit.h"

#if defined(__has_feature)
#if __has_feature(undefined_behavior_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VIZU_TESTS_OWN_ALLOCATOR 1
#endif
#endif
#ifdef VIZU_TESTS_UNDER_ASAN
#define VIZU_TESTS_OWN_ALLOCATOR 1
#endif

#ifndef VIZU_TESTS_OWN_ALLOCATOR

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> g_armed{false};
std::atomic<int64_t> g_left{0};

// fetch_sub returns the balance from before, so test and charge are one atomic step: with 100
// left, 60 passes and leaves 40; another 60 sees 40, fails and is added back.
bool Take(size_t bytes) {
  if (!g_armed.load(std::memory_order_relaxed)) return true;
  const auto wanted = static_cast<int64_t>(bytes);
  if (g_left.fetch_sub(wanted) >= wanted) return true;
  g_left.fetch_add(wanted);
  return false;
}

void Give(void* block) {
  if (block != nullptr && g_armed.load(std::memory_order_relaxed))
    g_left.fetch_add(static_cast<int64_t>(malloc_usable_size(block)));
}

// `block`, just given, within the budget; else freed and nothing.
void* Within(void* block) {
  // Charges the usable size, which may exceed the request, because Give can later learn only that
  // figure from the block.
  if (block == nullptr || Take(malloc_usable_size(block))) return block;
  __libc_free(block);
  return nullptr;
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return Within(__libc_malloc(size)); }

void* calloc(size_t count, size_t size) { return Within(__libc_calloc(count, size)); }

void* realloc(void* block, size_t size) {
  if (block == nullptr) return malloc(size);
  const size_t before = malloc_usable_size(block);
  const size_t grown = size > before ? size - before : 0;
  // Only growth is charged, and before the block moves: a refused realloc must leave the caller's
  // old block valid.
  if (!Take(grown)) return nullptr;
  void* moved = __libc_realloc(block, size);
  if (moved == nullptr && grown > 0 && g_armed.load(std::memory_order_relaxed))
    g_left.fetch_add(static_cast<int64_t>(grown));
  return moved;
}

void free(void* block) {
  Give(block);
  __libc_free(block);
}

}  // extern "C"

namespace render_testing {

bool AllocationBudgetAvailable() { return true; }

void ArmAllocationBudget(size_t bytes) {
  g_left.store(static_cast<int64_t>(bytes));
  g_armed.store(true);
}

void DisarmAllocationBudget() { g_armed.store(false); }

}  // namespace render_testing

#else

namespace render_testing {

bool AllocationBudgetAvailable() { return false; }
void ArmAllocationBudget(size_t) {}
void DisarmAllocationBudget() {}

}  // namespace render_testing

#endif
