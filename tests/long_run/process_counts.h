#pragma once
// What the process holds and what work it has done so far, by its own
// counts: the bytes its allocator hands out now (the sanitizer's count when
// it runs under AddressSanitizer, whose allocator the C library's count does
// not see), its pages in memory (which also see what libraries map
// themselves), its open file descriptors, and the kernel's running totals of
// its reads and writes; and what its parts say they hold (the kit's handles,
// the mixer's voices, streams and commands, the voices read ahead, the kept
// decodes of archived files, the sounds cached by name). A long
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
  // The parts' own counts, each judged as the handles are.
  int64_t mixerVoices = 0;      // queued, mixed, or let go of and not freed yet
  int64_t mixerStreams = 0;     // the same, of the streams mixed in (movies' sound, MIDI)
  int64_t mixerCommands = 0;    // on their way to the audio thread
  int64_t readAheadVoices = 0;  // held by the readers of sounds played from their files
  int64_t keptDecodes = 0;      // of archived files, read or idle
  int64_t namedSounds = 0;      // the sounds cached by file name
};

// A count that a row judges by what it holds after the last round against
// after the first: the field, what it counts (for the failure), and the
// most it may hold more.
struct HeldCount {
  int64_t ProcessCounts::*field;
  const char* what;
  int64_t bound;
};

// Whether the resident bytes follow what the process holds: not under
// AddressSanitizer, whose quarantine keeps freed memory resident.
bool ResidentBytesFollowHeld();

// The counts now; the parts' only while a kit is installed.
ProcessCounts CountsNow();

// The counts once the readers of the sounds played from their files have
// read every voice as far ahead as it wants and rest (what they hold then is
// what the program keeps, not a piece on its way, however late the
// machine's load lets them run); as CountsNow without a kit.
ProcessCounts SettledCountsNow();

// Lowers `mark`'s memory and descriptors to what `now` holds where that is
// less.
void SettleHeld(ProcessCounts& mark, const ProcessCounts& now);

// `later` - `earlier`, field by field.
ProcessCounts CountsBetween(const ProcessCounts& earlier, const ProcessCounts& later);

}  // namespace long_run
