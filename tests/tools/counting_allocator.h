#pragma once
// The heap the tools' tests hold through operator new, counted by the
// replacement operators of counting_allocator.cpp: how much is held now,
// and the most held since the peak was last reset.
#include <cstdint>

namespace testing_support {

int64_t HeldHeapBytes();
int64_t PeakHeldHeapBytes();
// The peak starts again from what is held now.
void ResetPeakHeldHeapBytes();

}  // namespace testing_support
