#pragma once
// The runtime's MIDI library: the kit's MIDI synthesizer, loaded once at
// start-up when a usable SoundFont is found, reached through a table of
// twelve entry points. An entry point stays empty while the library is not
// loaded, and every caller skips the call then, so a missing library
// silences MIDI music and nothing else.
#include <filesystem>
#include <memory>

#include "platform/midi/midi_synth.h"
#include "platform/midi/soundfont_search.h"
#include "platform/sound/sound_mixer.h"

struct MidiApi {
  int (*openDevice)(int device) = nullptr;
  void (*addPieceFromMemory)(const void* image, int size, int listNumber) = nullptr;
  void (*deletePiece)(int listNumber) = nullptr;
  void (*clearPieces)() = nullptr;
  void (*play)(int listNumber, int startMs, int keyShift) = nullptr;
  void (*stop)() = nullptr;
  void (*pause)() = nullptr;
  void (*restart)() = nullptr;
  void (*setMasterTempo)(float factor) = nullptr;
  void (*setMasterVolume)(int volume) = nullptr;
  void (*getPlayerStatus)(platform::MidiPlayerStatus* status) = nullptr;
  void (*getPieceInfo)(platform::MidiPieceInfo* info, int listNumber) = nullptr;
};

// The player object every call goes through; it holds no data.
struct MidiPlayer {};

// Where the library renders and where it looks for its SoundFont; set by the
// start-up before LoadMidiLibrary.
struct MidiLibraryHost {
  platform::SoundMixer* mixer = nullptr;
  platform::SoundFontSearch soundFonts;
};

extern std::shared_ptr<platform::MidiSynth> g_midiModule;
extern MidiApi g_midiApi;
extern int g_midiEnabled;
extern std::unique_ptr<MidiPlayer> g_midiPlayer;

void SetMidiLibraryHost(MidiLibraryHost host);

// 0 when the library is loaded (also when it was before), 1 when it cannot be:
// no mixer to play into, or no usable SoundFont.
int LoadMidiLibrary();
void EnsureMidiPlayer();
// The library's result, or 15 when the entry point is empty.
int MidiOpenDevice(int device);
void MidiClearList();

// Takes the library out of the mixer and forgets it, its entry points, the
// player and the host, so no part of it outlives the mixer it played into.
void UnloadMidiLibrary();
// UnloadMidiLibrary, and g_midiEnabled back to 1: the state before start-up.
// For tests.
void ResetMidiLibrary();
