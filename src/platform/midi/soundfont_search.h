#pragma once
// Where the MIDI synthesizer's SoundFont comes from: a file named in the
// settings, then a SoundFont in the game folder, then the system's General
// MIDI SoundFonts. The first file that exists (and loads) is used. A file of
// the game folder that is a link leading out of it is not a candidate.
#include <filesystem>
#include <vector>

namespace platform {

struct SoundFontSearch {
  std::filesystem::path configured;   // empty: none named
  std::filesystem::path gameFolder;   // empty: no game folder
  std::vector<std::filesystem::path> systemFonts = DefaultSystemSoundFonts();

  static std::vector<std::filesystem::path> DefaultSystemSoundFonts();
};

// Existing candidates in the order they should be tried.
std::vector<std::filesystem::path> SoundFontCandidates(const SoundFontSearch& search);

}  // namespace platform
