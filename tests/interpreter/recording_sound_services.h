#pragma once
// Sound services that record what the event commands ask of the sound
// manager, as one text line per call, and answer the file-name form and
// the position queries with set values. Installed for the life of the
// object; its destructor puts the default services back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/services/sound_services.h"

namespace interpreter_testing {

class RecordingSoundServices final : public SoundServices {
 public:
  explicit RecordingSoundServices(std::vector<std::string>* calls) : calls_(calls) {}
  void Play(int32_t kind, int32_t id, int32_t fade, int32_t position, int32_t tag) override {
    Record("Play", {kind, id, fade, position, tag});
  }
  int32_t PlayNamed(int32_t kind, int32_t fade, int32_t item3, int32_t volume, int32_t tempo, int32_t position,
                    const std::string& name) override {
    Record("PlayNamed", {kind, fade, item3, volume, tempo, position}, name);
    return namedAnswer;
  }
  void LoadById(int32_t kind, int32_t id) override { Record("LoadById", {kind, id}); }
  void StopAndRelease(int32_t kind, int32_t id) override { Record("StopAndRelease", {kind, id}); }
  void ReleaseSounds(bool all) override { Record("ReleaseSounds", {all ? 1 : 0}); }
  int32_t PositionMs(int32_t kind) override { return kind == 0 ? 1000 + bgmMs : 2000 + bgsMs; }
  int32_t LengthMs(int32_t kind) override { return kind == 0 ? 3000 + bgmMs : 4000 + bgsMs; }

  int32_t namedAnswer = 5;
  int32_t bgmMs = 0, bgsMs = 0;

 private:
  void Record(const std::string& name, const std::vector<int32_t>& values, const std::string& text = "") {
    std::string line = name + "(";
    for (size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + std::to_string(values[i]);
    if (!text.empty()) line += ",\"" + text + "\"";
    calls_->push_back(line + ")");
  }
  std::vector<std::string>* calls_;
};

// Installs a recorder whose calls land in `calls`.
class RecordedSound {
 public:
  RecordedSound() {
    auto services = std::make_unique<RecordingSoundServices>(&calls);
    recorder = services.get();
    InstallSoundServices(std::move(services));
  }
  ~RecordedSound() { InstallSoundServices(nullptr); }
  RecordedSound(const RecordedSound&) = delete;
  RecordedSound& operator=(const RecordedSound&) = delete;

  std::vector<std::string> calls;
  RecordingSoundServices* recorder = nullptr;
};

}  // namespace interpreter_testing
