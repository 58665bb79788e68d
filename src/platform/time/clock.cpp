/*
 * Real time is read from the standard steady clock; virtual time moves only through Advance.
 */
#include "platform/time/clock.h"

#include <chrono>
#include <thread>

namespace platform {

int64_t SteadyClock::NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepMicros(int64_t micros) {
  if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

void VirtualClock::Advance(int64_t micros) {
  if (micros <= 0) return;
  const int64_t from = now_;
  now_ += micros;
  // now_ has already moved, so a listener that reads the clock sees the step's end.
  if (listener_) listener_(from, now_);
}

}  // namespace platform
