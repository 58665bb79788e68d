/*
 * Puts one shared synthesizer behind a table of plain function pointers. The host must be set
 * first, since LoadMidiLibrary takes the mixer and the SoundFont search from it. The entry points
 * use g_midiModule without testing it: the table is filled only once the module is set and emptied
 * when it is dropped, so callers test the table's pointer instead.
 */
#include "sound/midi_library.h"

#include <string>

std::shared_ptr<platform::MidiSynth> g_midiModule;
MidiApi g_midiApi;
int g_midiEnabled = 1;
std::unique_ptr<MidiPlayer> g_midiPlayer;

namespace {

// A static inside the function is built at its first use, so the host does not depend on the order
// in which globals are initialised.
MidiLibraryHost& Host() {
  static MidiLibraryHost host;
  return host;
}

// The entry points: each forwards to the loaded synthesizer.
int OpenDevice(int device) {
  if (Host().mixer == nullptr) return 1;
  return g_midiModule->OpenOutput(*Host().mixer, device);
}
void AddPieceFromMemory(const void* image, int size, int listNumber) {
  // The size is tested before the cast, which would turn a negative one into a huge count.
  if (image != nullptr && size > 0) g_midiModule->AddPiece(image, static_cast<size_t>(size), listNumber);
}
void DeletePiece(int listNumber) { g_midiModule->DeletePiece(listNumber); }
void ClearPieces() { g_midiModule->ClearPieces(); }
void Play(int listNumber, int startMs, int keyShift) { g_midiModule->Play(listNumber, startMs, keyShift); }
void Stop() { g_midiModule->Stop(); }
void Pause() { g_midiModule->Pause(); }
void Restart() { g_midiModule->Resume(); }
void SetMasterTempo(float factor) { g_midiModule->SetMasterTempo(factor); }
void SetMasterVolume(int volume) { g_midiModule->SetMasterVolume(volume); }
void GetPlayerStatus(platform::MidiPlayerStatus* status) {
  if (status != nullptr) *status = g_midiModule->Status();
}
void GetPieceInfo(platform::MidiPieceInfo* info, int listNumber) {
  if (info != nullptr) *info = g_midiModule->PieceInfo(listNumber);
}

}  // namespace

void SetMidiLibraryHost(MidiLibraryHost host) { Host() = std::move(host); }

int LoadMidiLibrary() {
  // A second call keeps the first synthesizer, even if the host has been changed since.
  if (g_midiModule) return 0;
  if (Host().mixer == nullptr) return 1;
  std::string error;
  // The game's SoundFonts stay open until the synthesizer has read them.
  const platform::SoundFontCandidates soundFonts = platform::FindSoundFonts(Host().soundFonts);
  std::shared_ptr<platform::MidiSynth> synth =
      platform::MidiSynth::Create(soundFonts.paths, Host().mixer->OutputRate(), error);
  // Nothing global has been touched yet, so a later call can try again.
  if (!synth) return 1;
  g_midiModule = std::move(synth);
  g_midiApi.openDevice = OpenDevice;
  g_midiApi.addPieceFromMemory = AddPieceFromMemory;
  g_midiApi.deletePiece = DeletePiece;
  g_midiApi.clearPieces = ClearPieces;
  g_midiApi.play = Play;
  g_midiApi.stop = Stop;
  g_midiApi.pause = Pause;
  g_midiApi.restart = Restart;
  g_midiApi.setMasterTempo = SetMasterTempo;
  g_midiApi.setMasterVolume = SetMasterVolume;
  g_midiApi.getPlayerStatus = GetPlayerStatus;
  g_midiApi.getPieceInfo = GetPieceInfo;
  return 0;
}

void EnsureMidiPlayer() {
  if (!g_midiPlayer) g_midiPlayer = std::make_unique<MidiPlayer>();
}

int MidiOpenDevice(int device) {
  if (g_midiApi.openDevice == nullptr) return 15;
  return g_midiApi.openDevice(device);
}

void MidiClearList() {
  if (g_midiApi.clearPieces != nullptr) g_midiApi.clearPieces();
}

void UnloadMidiLibrary() {
  // The output is closed while the module is surely alive; resetting the pointer alone would not
  // end a synthesizer that another shared_ptr still holds.
  if (g_midiModule) g_midiModule->CloseOutput();
  g_midiModule.reset();
  g_midiApi = MidiApi{};
  g_midiPlayer.reset();
  // With the host emptied, LoadMidiLibrary returns 1 until a new one is set.
  Host() = MidiLibraryHost{};
}

void ResetMidiLibrary() {
  UnloadMidiLibrary();
  g_midiEnabled = 1;
}
