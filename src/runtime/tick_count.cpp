/*
 * Reads a clock in milliseconds and keeps the low 32 bits of the count.
 */
#include "runtime/tick_count.h"

#include "platform/kit.h"

uint32_t TickCountMillis() {
  if (platform::HasKit()) return static_cast<uint32_t>(platform::TheKit().clock().NowMillis());
  platform::SteadyClock clock;
  return static_cast<uint32_t>(clock.NowMillis());
}
