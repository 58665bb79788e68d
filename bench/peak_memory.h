#pragma once
// The memory benchmarks' measure: how far the process's resident memory
// rises above where it stands while a piece of work runs. The peak is the
// kernel's (VmHWM, reset before each measurement), so memory that libraries
// take counts too.
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace bench_memory {

inline int64_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t keyLength = std::strlen(key);
  while (std::getline(status, line)) {
    if (line.compare(0, keyLength, key) == 0) return std::stoll(line.substr(keyLength + 1)) * 1024;
  }
  return 0;
}

template <class Work>
int64_t PeakGrowth(Work work) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  const int64_t before = StatusBytes("VmRSS:");
  work();
  return StatusBytes("VmHWM:") - before;
}

}  // namespace bench_memory
