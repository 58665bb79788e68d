#pragma once
// Where the MIDI synthesizer's SoundFont comes from: a file named in the
// settings, then a SoundFont in the game folder, then the system's General
// MIDI SoundFonts. The first file that exists (and loads) is used. A file of
// the game folder that is a link leading out of it is not a candidate.
#include <filesystem>
#include <vector>

#include "platform/files/owned_descriptor.h"

namespace platform {

struct SoundFontSearch {
  std::filesystem::path configured;   // empty: none named
  std::filesystem::path gameFolder;   // empty: no game folder
  std::vector<std::filesystem::path> systemFonts = DefaultSystemSoundFonts();

  static std::vector<std::filesystem::path> DefaultSystemSoundFonts();
};

// Existing candidates in the order they should be tried, as paths the
// synthesizer opens. Where the game folder is the one held for the run (see
// held_game_folder.h), its SoundFonts are listed and opened beneath it,
// never by its path, and each is named by its open descriptor
// ("/proc/self/fd/N"), held as long as this object: the synthesizer reads
// the file the walk judged, wherever the folder has moved meanwhile.
struct SoundFontCandidates {
  std::vector<std::filesystem::path> paths;
  std::vector<OwnedDescriptor> held;
};
SoundFontCandidates FindSoundFonts(const SoundFontSearch& search);

}  // namespace platform
