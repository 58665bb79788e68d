#pragma once
// The sound manager against the kit's real mixer (no device: nothing renders
// unless a test calls Render), with a system database of sound entries,
// sound files written by the test, messages in Japanese (the catalogue keys
// themselves), and a MIDI library of recording functions when asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../data/data_game_fixture.h"
#include "data/database.h"
#include "sound/sound_manager.h"

namespace sound_testing {

inline constexpr int kToneRate = 22050;

// A mono 16-bit WAV of a sine tone.
std::vector<uint8_t> ToneWav(double hz, double seconds, int rate = kToneRate);

// The MIDI library's entry points replaced by functions that record each
// call as a line ("play 3 0 0", "volume -127", ...).
std::vector<std::string>& MidiCalls();
void InstallRecordingMidi();

class SoundManagerTest : public data_testing::DataGameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Types 0 (unused) to 3 of g_systemDb with these data counts (negative:
  // the type is left out, with the ones after it), then the id limits.
  void BuildSoundTypes(int32_t bgm, int32_t bgs, int32_t se);
  void Entry(int32_t kind, int32_t id, const std::string& file, int32_t volume = 0, int32_t tempo = 0,
             int32_t extra = 0);
  // Writes a sound file below the data folder.
  void PutSound(const std::string& name, const std::vector<uint8_t>& bytes);
  // A tone file and an entry naming it.
  void ToneEntry(int32_t kind, int32_t id, const std::string& file, double hz = 440.0, double seconds = 1.0,
                 int32_t volume = 0, int32_t tempo = 0);

  platform::SoundMixer& Mixer();
  int Volume(int32_t handle);
  int Frequency(int32_t handle);
  int Playing(int32_t handle);
  void Updates(int count);
  void RenderSeconds(double seconds);
  // Error reports (shown as message boxes) whose text holds `part`.
  int ReportsWith(std::string_view part) const;
  int Reports() const { return static_cast<int>(Boxes().size()); }
};

}  // namespace sound_testing
