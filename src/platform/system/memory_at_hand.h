#pragma once
// Whether `bytes` more can be had from the allocator now: asked for and
// given back at once. For work done by a library that does not check what
// it asks for (a request of its that fails ends the program): the work is
// refused instead when the memory it is known to take is not at hand.
#include <cstddef>

namespace platform {

bool MemoryAtHand(size_t bytes);

}  // namespace platform
