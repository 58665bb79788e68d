#pragma once
// Clocks of the kit: the game reads time and waits only through a Clock, so
// tests and the headless backend can swap in a virtual clock.
#include <cstdint>
#include <functional>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary fixed origin; never goes backwards.
  virtual int64_t NowMicros() = 0;
  // Blocks (or, for a virtual clock, advances time) by at least `micros`.
  virtual void SleepMicros(int64_t micros) = 0;

  int64_t NowMillis() { return NowMicros() / 1000; }
  void SleepMillis(int64_t millis) { SleepMicros(millis * 1000); }
};

// The real monotonic clock of the machine.
class SteadyClock final : public Clock {
 public:
  int64_t NowMicros() override;
  void SleepMicros(int64_t micros) override;
};

// Time that moves only when told to: by Advance() or by a sleep.
// Listeners hear every step, which is how headless audio is pulled at the
// pace of the virtual clock.
class VirtualClock final : public Clock {
 public:
  using AdvanceListener = std::function<void(int64_t fromMicros, int64_t toMicros)>;

  explicit VirtualClock(int64_t startMicros = 0) : now_(startMicros) {}

  int64_t NowMicros() override { return now_; }
  void SleepMicros(int64_t micros) override { Advance(micros); }

  void Advance(int64_t micros);
  void SetAdvanceListener(AdvanceListener listener) { listener_ = std::move(listener); }

 private:
  int64_t now_;
  AdvanceListener listener_;
};

}  // namespace platform
