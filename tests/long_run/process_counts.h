#pragma once
// What the process holds and what work it has done so far, by its own
// counts: the bytes its allocator hands out now (the sanitizer's count when
// it runs under AddressSanitizer, whose allocator the C library's count does
// not see), its pages in memory (which also see what libraries map
// themselves), its open file descriptors, and the kernel's running totals of
// its reads and writes. A long
// run compares them between points of the same run, never with figures of
// another machine.
#include <cstdint>
#include <string>

namespace long_run {

struct ProcessCounts {
  int64_t heldBytes = 0;     // allocated and not yet freed
  int64_t liveHandles = 0;   // the kit's images, sounds, fonts, files, masks
  int64_t bytesRead = 0;     // through read-like calls, cache hits included
  int64_t bytesWritten = 0;
  int64_t readCalls = 0;
  int64_t writeCalls = 0;
  int64_t residentBytes = 0;  // the kernel's count of the process's pages in memory
  int64_t openDescriptors = 0;  // the entries of /proc/self/fd
};

// Whether the resident bytes follow what the process holds: not under
// AddressSanitizer, whose quarantine keeps freed memory resident.
bool ResidentBytesFollowHeld();

// The counts now; the handles only while a kit is installed.
ProcessCounts CountsNow();

// Lowers `mark`'s memory and descriptors to what `now` holds where that is
// less.
void SettleHeld(ProcessCounts& mark, const ProcessCounts& now);

// `later` - `earlier`, field by field.
ProcessCounts CountsBetween(const ProcessCounts& earlier, const ProcessCounts& later);

}  // namespace long_run
