/*
 * Gives the sound tests a game with a small system database, generated tones and a MIDI player
 * that only writes down what it is asked. SetUp resets the shared globals, installs the database
 * seam, builds the sound tables and then sizes the manager's tables from them; TearDown takes this
 * down again. A test then writes files and table rows, calls the manager, and reads the outcome
 * from the mixer, the report boxes or the recorded MIDI calls. Sound advances by rendering, not by
 * waiting.
 */
#include "sound_manager_fixture.h"

#include <cmath>
#include <memory>

#include "builder/database_writer.h"
#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "platform/kit.h"
#include "runtime/vizu_ini.h"
#include "sound/midi_library.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "outside_names.h"

namespace sound_testing {

namespace {

// Appends the lowest `bytes` bytes of `value`, low byte first: 0x0102 in 2 bytes becomes 02 01.
// `bytes` must not pass 4, the width of `value`.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The id limits from g_systemDb, as the game's database seam gives them.
class SystemDbCounts final : public DatabaseSeam {
 public:
  // Asks the database at each call, so a test that rebuilds the tables gets the new counts without
  // installing the seam again.
  int32_t SystemDataCount(int32_t type) override { return g_systemDb.GetDataCount(type); }
};

}  // namespace

// Builds a 44-byte header and 16-bit mono samples. At rate 8000, 0.5 seconds give 4000 frames,
// 8000 data bytes and a RIFF size of 8036, which leaves out the first 8 bytes. A `hz` of 0 gives
// silence.
std::vector<uint8_t> ToneWav(double hz, double seconds, int rate) {
  const auto frames = static_cast<uint32_t>(seconds * rate);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  PutLE(out, 36 + frames * 2, 4);
  for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, static_cast<uint32_t>(rate), 4);
  PutLE(out, static_cast<uint32_t>(rate) * 2, 4);
  PutLE(out, 2, 2);
  PutLE(out, 16, 2);
  for (char c : std::string_view("data")) out.push_back(static_cast<uint8_t>(c));
  PutLE(out, frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const double sample = 0.5 * std::sin(2.0 * M_PI * hz * i / rate);
    // The cast through int16_t and uint16_t keeps a negative sample's two's complement bits: -1 is
    // written as FF FF.
    PutLE(out, static_cast<uint16_t>(static_cast<int16_t>(sample * 32767.0)), 2);
  }
  return out;
}

// One list for the whole run, so calls would carry over between tests if InstallRecordingMidi did
// not clear it.
std::vector<std::string>& MidiCalls() {
  static std::vector<std::string> calls;
  return calls;
}

void InstallRecordingMidi() {
  MidiCalls().clear();
  g_midiApi.addPieceFromMemory = [](const void*, int size, int list) {
    MidiCalls().push_back("add " + std::to_string(list) + " " + std::to_string(size));
  };
  g_midiApi.deletePiece = [](int list) { MidiCalls().push_back("delete " + std::to_string(list)); };
  g_midiApi.play = [](int list, int start, int shift) {
    MidiCalls().push_back("play " + std::to_string(list) + " " + std::to_string(start) + " " + std::to_string(shift));
  };
  g_midiApi.stop = [] { MidiCalls().push_back("stop"); };
  g_midiApi.pause = [] { MidiCalls().push_back("pause"); };
  g_midiApi.restart = [] { MidiCalls().push_back("restart"); };
  g_midiApi.setMasterTempo = [](float factor) {
    // Recorded as a rounded percentage, so a factor of 1.25 reads "tempo 125" and float error
    // cannot shift the text.
    MidiCalls().push_back("tempo " + std::to_string(static_cast<int>(std::lround(factor * 100.0f))));
  };
  g_midiApi.setMasterVolume = [](int volume) { MidiCalls().push_back("volume " + std::to_string(volume)); };
}

void SoundManagerTest::SetUp() {
  DataGameTest::SetUp();
  SetSystemLanguage(LANGUAGE_JAPANESE);
  ResetStartupGlobals();
  ResetVizuIniSettings();
  ResetSystemState();
  ResetRunState();
  // Set after the resets; 3 lets both music and effects load.
  g_seAndBgm = 3;
  g_frameMultiplier = 1;
  g_editorVersion = 10000;
  InstallDatabaseSeam(std::make_unique<SystemDbCounts>());
  ResetMidiLibrary();
  BuildSoundTypes(30, 30, 30);
  ResetSoundManager();
  g_soundManager.SizeTables();
}

void SoundManagerTest::TearDown() {
  ResetSoundManager();
  ResetMidiLibrary();
  InstallDatabaseSeam(nullptr);
  g_systemDb = Vizu_Database();
  ResetSystemState();
  ResetRunState();
  ResetStartupGlobals();
  ResetVizuIniSettings();
  DataGameTest::TearDown();
}

void SoundManagerTest::BuildSoundTypes(int32_t bgm, int32_t bgs, int32_t se) {
  // Starting from an empty database lets a test call this again with other counts without adding
  // to the old types.
  g_systemDb = Vizu_Database();
  g_systemDb.kind = DbKind::System;
  AddDatabaseType(g_systemDb, "Maps", {{"Bgm", DB_KIND_NUMBER, 0}}, 1);
  const std::vector<DbItemSpec> items = {
      {"File", DB_KIND_TEXT, 0}, {"Volume", DB_KIND_NUMBER, 0}, {"Tempo", DB_KIND_NUMBER, 0}, {"Extra", DB_KIND_NUMBER, 0}};
  for (int32_t count : {bgm, bgs, se}) {
    // A negative count leaves out its type and those after it: (30, -1, 30) builds the music type
    // alone.
    if (count < 0) break;
    AddDatabaseType(g_systemDb, "Sounds", items, count);
  }
  g_runState.SetSoundIdLimits();
}

void SoundManagerTest::Entry(int32_t kind, int32_t id, const std::string& file, int32_t volume, int32_t tempo,
                             int32_t extra) {
  // Type 0 is "Maps", hence kind + 1. A failed assertion leaves this function only, with the
  // numbers unset, and the calling test runs on.
  ASSERT_TRUE(g_systemDb.SetString(kind + 1, id, 0, file));
  g_systemDb.SetInt(kind + 1, id, 1, volume);
  g_systemDb.SetInt(kind + 1, id, 2, tempo);
  g_systemDb.SetInt(kind + 1, id, 3, extra);
}

void SoundManagerTest::PutSound(const std::string& name, const std::vector<uint8_t>& bytes) {
  Put("Data/" + name, bytes);
}

void SoundManagerTest::ToneEntry(int32_t kind, int32_t id, const std::string& file, double hz, double seconds,
                                 int32_t volume, int32_t tempo) {
  // The contents are WAV whatever ending `file` has, so a MIDI name can be tested on a playable
  // file.
  PutSound(file, ToneWav(hz, seconds));
  Entry(kind, id, file, volume, tempo);
}

platform::SoundMixer& SoundManagerTest::Mixer() { return platform::TheKit().mixer(); }
int SoundManagerTest::Volume(int32_t handle) { return Mixer().Volume(handle); }
int SoundManagerTest::Frequency(int32_t handle) { return Mixer().Frequency(handle); }
int SoundManagerTest::Playing(int32_t handle) { return Mixer().IsPlaying(handle); }

void SoundManagerTest::Updates(int count) {
  for (int i = 0; i < count; ++i) g_soundManager.Update();
}

// Moves playback on by mixing into a buffer that is thrown away, two floats a frame: 0.5 seconds
// at 48000 is 24000 frames and 48000 floats.
void SoundManagerTest::RenderSeconds(double seconds) {
  const int frames = static_cast<int>(seconds * Mixer().OutputRate());
  std::vector<float> out(2 * static_cast<size_t>(frames));
  Mixer().Render(out.data(), frames);
}

// Counts boxes, not occurrences: a box holding `part` twice adds 1.
int SoundManagerTest::ReportsWith(std::string_view part) const {
  int count = 0;
  for (const auto& box : Boxes()) count += testing_support::HoldsUnbroken(box.text, part) ? 1 : 0;
  return count;
}

}  // namespace sound_testing
