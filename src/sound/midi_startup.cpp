#include "sound/midi_startup.h"

#include <string_view>

#include "catalogue/message_catalog.h"
#include "sound/midi_library.h"

namespace {

// The catalogue's text names a library file; on this system the part that
// can be missing is the SoundFont, so the text names that instead.
constexpr std::string_view kMissingKey =
    "実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つかりませんでした。\r\nMIDI再生なしで起動します。";
constexpr std::string_view kNamedFile = "GuruGuruSMF4.dll";
constexpr std::string_view kWhatIsMissing = "General MIDI SoundFont (*.sf2)";
constexpr std::string_view kCaptionKey = "初期化失敗";

}  // namespace

std::string MidiMissingMessage() {
  std::string text = GetCatalogText(kMissingKey);
  const size_t at = text.find(kNamedFile);
  if (at != std::string::npos) text.replace(at, kNamedFile.size(), kWhatIsMissing);
  return text;
}

std::string MidiMissingCaption() { return GetCatalogText(kCaptionKey); }

void StartMidiLibrary(bool useMidi, bool alternateDevice, platform::Dialogs& dialogs) {
  if (!useMidi) return;
  if (LoadMidiLibrary() == 1) {
    // Either answer goes on without MIDI.
    dialogs.ShowMessageBox(MidiMissingMessage(), MidiMissingCaption(), platform::MessageBoxButtons::OkCancel);
    g_midiEnabled = 0;
    return;
  }
  EnsureMidiPlayer();
  MidiOpenDevice(alternateDevice ? -1100 : -1);
}

void ShutdownMidiLibrary() {
  if (g_midiEnabled != 1) return;
  EnsureMidiPlayer();
  MidiClearList();
}
