#include "process_counts.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kit.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIZU_LONG_RUN_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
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
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

// The running totals of /proc/self/io.
void ReadIoTotals(ProcessCounts& counts) {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") counts.bytesRead = value;
    else if (key == "wchar:") counts.bytesWritten = value;
    else if (key == "syscr:") counts.readCalls = value;
    else if (key == "syscw:") counts.writeCalls = value;
  }
}

int64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}

// The process's open descriptors, the one that lists them among them.
int64_t OpenDescriptors() {
  std::error_code error;
  int64_t count = 0;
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
  if (platform::HasKit()) counts.liveHandles = static_cast<int64_t>(platform::TheKit().handles().LiveCount());
  return counts;
}

void SettleHeld(ProcessCounts& mark, const ProcessCounts& now) {
  mark.heldBytes = std::min(mark.heldBytes, now.heldBytes);
  mark.residentBytes = std::min(mark.residentBytes, now.residentBytes);
  mark.openDescriptors = std::min(mark.openDescriptors, now.openDescriptors);
}

ProcessCounts CountsBetween(const ProcessCounts& earlier, const ProcessCounts& later) {
  return {later.heldBytes - earlier.heldBytes,       later.liveHandles - earlier.liveHandles,
          later.bytesRead - earlier.bytesRead,       later.bytesWritten - earlier.bytesWritten,
          later.readCalls - earlier.readCalls,       later.writeCalls - earlier.writeCalls,
          later.residentBytes - earlier.residentBytes, later.openDescriptors - earlier.openDescriptors};
}

}  // namespace long_run
