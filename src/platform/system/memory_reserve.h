#pragma once
// Address space held back from the start of play and let go when a request
// for memory has failed, so that the refusal's report (its box, its log
// lines) finds room even though the work before it took all there was.
// The reserve is a mapping with no access and no pages behind it: it costs
// the machine nothing, only a share of the address space the process may
// have (a limit set with `ulimit -v`, a container's).
#include <cstddef>

namespace platform {

inline constexpr size_t kMemoryReserveBytes = size_t{4} << 20;

// Takes the reserve when it is not held; false when the address space has
// no room for it now (the next call tries again).
bool HoldMemoryReserve();
// Gives the reserve back to the address space (nothing when it is not held).
void LetGoMemoryReserve();
// Takes the reserve again after a report, when a hold was asked for before
// (a program that never held one, a test, holds none).
void TakeBackMemoryReserve();
bool MemoryReserveHeld();

}  // namespace platform
