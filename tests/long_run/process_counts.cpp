/*
 * Takes a snapshot of what the process holds and has done, then compares snapshots by plain
 * arithmetic. A snapshot starts with the kernel's I/O totals, goes on to the heap, the resident
 * pages and the descriptors, and ends with the counts the program's own parts give. The settled
 * variant first waits for the read-ahead to rest, then takes the same snapshot. Lowering a mark
 * and subtracting two snapshots touch no global state.
 */
#include "process_counts.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/archive/kept_decodes.h"
#include "platform/kit.h"
#include "sound/sound_manager.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIZU_LONG_RUN_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC sets this macro, clang answers __has_feature above; where both hold, the repeated definition
// is identical and so allowed.
#define VIZU_LONG_RUN_UNDER_ASAN 1
#endif
#ifdef VIZU_LONG_RUN_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace long_run {
namespace {

int64_t AllocatedBytes() {
#ifdef VIZU_LONG_RUN_UNDER_ASAN
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  // Large blocks are mapped on their own and counted in hblkhd, not in uordblks, so the sum needs
  // both.
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

// The running totals of /proc/self/io.
void ReadIoTotals(ProcessCounts& counts) {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  // Reads pairs of key and number until the stream fails; other keys are skipped, and an
  // unreadable file leaves the totals at 0.
  while (io >> key >> value) {
    if (key == "rchar:") counts.bytesRead = value;
    else if (key == "wchar:") counts.bytesWritten = value;
    else if (key == "syscr:") counts.readCalls = value;
    else if (key == "syscw:") counts.writeCalls = value;
  }
}

int64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  // The kernel gives this line in kB: "VmRSS: 5120 kB" parses as 5120, since stoll skips the
  // blanks and stops at the unit, and becomes 5242880 bytes.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}

// The process's open descriptors, the one that lists them among them.
int64_t OpenDescriptors() {
  std::error_code error;
  int64_t count = 0;
  // The error_code overloads keep a failed open or step from throwing; the count so far is
  // returned.
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error))
    ++count;
  return count;
}

}  // namespace

bool ResidentBytesFollowHeld() {
#ifdef VIZU_LONG_RUN_UNDER_ASAN
  return false;
#else
  return true;
#endif
}

ProcessCounts CountsNow() {
  ProcessCounts counts;
  // Read first: the stream's own buffer is gone again when the heap is read.
  ReadIoTotals(counts);
  counts.heldBytes = AllocatedBytes();
  counts.residentBytes = ResidentBytes();
  counts.openDescriptors = OpenDescriptors();
  counts.keptDecodes = static_cast<int64_t>(archive::KeptDecodes::Shared().Held());
  counts.namedSounds = static_cast<int64_t>(g_soundCaches[0].size() + g_soundCaches[1].size());
  // Kept decodes and named sounds are counted even without a kit; the fields below then stay 0.
  if (!platform::HasKit()) return counts;
  platform::Kit& kit = platform::TheKit();
  counts.liveHandles = static_cast<int64_t>(kit.handles().LiveCount());
  counts.mixerVoices = static_cast<int64_t>(kit.mixer().VoicesHeld());
  counts.mixerStreams = static_cast<int64_t>(kit.mixer().StreamsHeld());
  counts.mixerCommands = static_cast<int64_t>(kit.mixer().CommandsQueued());
  counts.readAheadVoices = static_cast<int64_t>(kit.mixer().ReadAheadVoicesHeld());
  return counts;
}

ProcessCounts SettledCountsNow() {
  if (platform::HasKit()) platform::TheKit().mixer().WaitForReadAhead();
  return CountsNow();
}

void SettleHeld(ProcessCounts& mark, const ProcessCounts& now) {
  mark.heldBytes = std::min(mark.heldBytes, now.heldBytes);
  mark.residentBytes = std::min(mark.residentBytes, now.residentBytes);
  mark.openDescriptors = std::min(mark.openDescriptors, now.openDescriptors);
}

ProcessCounts CountsBetween(const ProcessCounts& earlier, const ProcessCounts& later) {
  ProcessCounts between;
  // A field added to ProcessCounts must be listed here too, or its difference stays 0.
  for (int64_t ProcessCounts::*field :
       {&ProcessCounts::heldBytes, &ProcessCounts::liveHandles, &ProcessCounts::bytesRead,
        &ProcessCounts::bytesWritten, &ProcessCounts::readCalls, &ProcessCounts::writeCalls,
        &ProcessCounts::residentBytes, &ProcessCounts::openDescriptors, &ProcessCounts::mixerVoices,
        &ProcessCounts::mixerStreams, &ProcessCounts::mixerCommands, &ProcessCounts::readAheadVoices,
        &ProcessCounts::keptDecodes, &ProcessCounts::namedSounds})
    between.*field = later.*field - earlier.*field;
  return between;
}

}  // namespace long_run
