// Fuzz target: the timing of a Standard MIDI File. Whatever the bytes, it is
// read or refused with a reason; a read one converts positions both ways
// without overflow and never goes back in time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/midi/smf_timing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto timing = platform::SmfTiming::Read(data, size, error);
  if (!timing) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (timing->TotalTicks() < 0) std::abort();
  int64_t previousMs = -1;
  for (const int64_t tick : {int64_t{0}, timing->TotalTicks() / 3, timing->TotalTicks() / 2, timing->TotalTicks()}) {
    const int64_t ms = timing->TicksToMs(tick);
    if (ms < previousMs) std::abort();
    previousMs = ms;
    timing->MsToTicks(ms);
  }
  timing->LengthMs();
  return 0;
}
