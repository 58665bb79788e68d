#include "platform/system/memory_at_hand.h"

#include <cstdlib>

namespace platform {

bool MemoryAtHand(size_t bytes) {
  void* asked = std::malloc(bytes);
  if (asked == nullptr) return false;
  // Kept from the compiler, which may drop a request whose memory is unused.
  asm volatile("" : : "r"(asked) : "memory");
  std::free(asked);
  return true;
}

}  // namespace platform
