/*
 * Reads a replaceable microsecond clock, giving 0 when there is neither a replacement nor a kit.
 */
#include "interpreter/interpreter_clock.h"

#include "platform/kit.h"

namespace {

MicrosClock g_clock = nullptr;

}  // namespace

int64_t InterpreterClockMicros() {
  if (g_clock) return g_clock();
  return platform::HasKit() ? platform::TheKit().clock().NowMicros() : 0;
}

void SetInterpreterClock(MicrosClock clock) { g_clock = clock; }
