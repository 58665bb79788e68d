#include "save/save_random.h"

#include <chrono>
#include <random>
#include <utility>

namespace {

class TimeSeededSource final : public SaveRandomSource {
 public:
  TimeSeededSource()
      : generator_(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}
  uint32_t Next() override { return static_cast<uint32_t>(generator_()); }

 private:
  std::minstd_rand generator_;
};

std::unique_ptr<SaveRandomSource>& Installed() {
  static std::unique_ptr<SaveRandomSource> source;
  return source;
}

}  // namespace

SaveRandomSource& TheSaveRandomSource() {
  if (!Installed()) Installed() = std::make_unique<TimeSeededSource>();
  return *Installed();
}

void InstallSaveRandomSource(std::unique_ptr<SaveRandomSource> source) { Installed() = std::move(source); }
