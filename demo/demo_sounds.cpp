/*
 * Makes the demo's audio in memory and enters it in the system database. Tones and noise are
 * synthesised as samples and encoded as Ogg Vorbis or WAV, while the house tune is written as MIDI
 * events. The file names are literals both in the returned map and in the database entries, so a
 * renamed file must change in both places.
 */
#include "demo_sounds.h"

#include "builder/database_writer.h"
#include "builder/smf_writer.h"
#include "builder/sound_writer.h"

namespace {

// Eight intro notes of 0.25 s fill 2 s (44100 samples) and sixteen loop notes fill 4 s (88200),
// which is what the loop constants mark; adding or removing a note needs those changed too.
std::vector<float> MeadowTune() {
  // Two seconds of lead-in, then four seconds that loop: a slow arpeggio.
  const double intro[] = {392.0, 440.0, 494.0, 523.0, 587.0, 523.0, 494.0, 440.0};
  const double loop[] = {262.0, 330.0, 392.0, 523.0, 392.0, 330.0, 294.0, 349.0,
                         440.0, 349.0, 294.0, 247.0, 262.0, 330.0, 392.0, 330.0};
  std::vector<ToneSpec> notes;
  for (double hz : intro) notes.push_back({.hz = hz, .seconds = 0.25, .amplitude = 0.3, .releaseSeconds = 0.05});
  for (double hz : loop) notes.push_back({.hz = hz, .seconds = 0.25, .amplitude = 0.3, .releaseSeconds = 0.05});
  return SynthSteps(notes, DEMO_SOUND_RATE);
}

std::vector<uint8_t> HouseTune() {
  SmfTrack track;
  track.Tempo(0, 600000).Program(0, 0, 0);
  // Times count from the previous event, so each note starts as the last one ends: 240 of 480
  // ticks is half a beat, 0.3 s at 600000 microseconds a beat.
  for (int key : {60, 64, 67, 72, 67, 64}) track.NoteOn(0, 0, key, 80).NoteOff(240, 0, key);
  track.End();
  return WriteSmf({track}, 480, 0);
}

std::vector<float> Effect(std::initializer_list<ToneSpec> steps) { return SynthSteps(steps, DEMO_SOUND_RATE); }

}  // namespace

std::map<std::string, std::vector<uint8_t>> DemoSoundFiles() {
  std::map<std::string, std::vector<uint8_t>> files;
  files["BGM/meadow.ogg"] = WriteOggVorbis(MeadowTune(), DEMO_SOUND_RATE,
                                           {.start = DEMO_MEADOW_LOOP_START, .length = DEMO_MEADOW_LOOP_LENGTH});
  files["BGM/house.mid"] = HouseTune();
  files["BGS/brook.ogg"] = WriteOggVorbis(SynthNoise(3.0, 0.25, 1500.0, 17u, DEMO_SOUND_RATE), DEMO_SOUND_RATE);
  files["SE/cursor.wav"] = WriteWav16(Effect({{.hz = 1200.0, .seconds = 0.05, .amplitude = 0.4}}), DEMO_SOUND_RATE);
  files["SE/decide.wav"] = WriteWav16(
      Effect({{.hz = 880.0, .seconds = 0.06, .amplitude = 0.4}, {.hz = 1320.0, .seconds = 0.08, .amplitude = 0.4}}),
      DEMO_SOUND_RATE);
  files["SE/cancel.wav"] = WriteWav16(Effect({{.hz = 440.0, .seconds = 0.1, .amplitude = 0.4}}), DEMO_SOUND_RATE);
  files["SE/door.wav"] = WriteWav16(SynthNoise(0.2, 0.5, 400.0, 5u, DEMO_SOUND_RATE), DEMO_SOUND_RATE);
  return files;
}

void AddDemoSoundEntries(Vizu_Database& db) {
  const auto fill = [&db](int32_t type, std::initializer_list<const char*> names) {
    auto& entries = db.types[static_cast<size_t>(type)].entries;
    size_t i = 0;
    // Names go in from entry 0; those beyond the type's existing entries are dropped, since none
    // are added here.
    for (const char* name : names)
      if (i < entries.size()) entries[i++].stringValues.Set(0, name);
  };
  fill(1, {"BGM/meadow.ogg", "BGM/house.mid"});
  fill(2, {"BGS/brook.ogg"});
  fill(3, {"SE/cursor.wav", "SE/decide.wav", "SE/cancel.wav", "SE/door.wav"});
}
