/*
 * Picks the generator a save draws from: an installed source goes first; otherwise one static
 * generator is seeded again on each call, restarting its sequence.
 */
#include "save/save_random.h"

#include <random>
#include <utility>

#include "platform/time/wall_clock.h"

namespace {

class ClockSeededSource final : public SaveRandomSource {
 public:
  void SeedWithTheClock() { generator_.seed(static_cast<uint32_t>(platform::WallClockSeconds())); }
  uint32_t Next() override { return static_cast<uint32_t>(generator_()); }

 private:
  std::minstd_rand generator_;
};

std::unique_ptr<SaveRandomSource>& Installed() {
  // Built on first use, so a source can be installed even during static initialization.
  static std::unique_ptr<SaveRandomSource> source;
  return source;
}

}  // namespace

SaveRandomSource& SaveRandomForNextSave() {
  if (Installed()) return *Installed();
  static ClockSeededSource clock;
  clock.SeedWithTheClock();
  return clock;
}

void InstallSaveRandomSource(std::unique_ptr<SaveRandomSource> source) { Installed() = std::move(source); }
