#include "platform/midi/soundfont_search.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "platform/files/folder_confinement.h"

namespace platform {
namespace {

bool IsSoundFontName(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".sf2" || extension == ".sf3";
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::filesystem::path> SoundFontSearch::DefaultSystemSoundFonts() {
  // The small GM font first: it loads fast and needs little memory. Debian's
  // packages install these; default-GM is the alternatives link to whichever
  // is preferred.
  return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
          "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"};
}

std::vector<std::filesystem::path> SoundFontCandidates(const SoundFontSearch& search) {
  std::vector<std::filesystem::path> found;
  auto add = [&found](const std::filesystem::path& path) {
    if (IsFile(path) && std::find(found.begin(), found.end(), path) == found.end()) found.push_back(path);
  };
  add(search.configured);
  if (!search.gameFolder.empty()) {
    // A SoundFont the game ships is the game's file: one that links out of
    // the game folder is none.
    const FolderConfinement gameFolder(search.gameFolder);
    std::error_code error;
    std::vector<std::filesystem::path> inGame;
    for (std::filesystem::directory_iterator it(search.gameFolder, error), end; !error && it != end;
         it.increment(error))
      if (IsSoundFontName(it->path()) && !gameFolder.IsLinkLeaving(it->path())) inGame.push_back(it->path());
    std::sort(inGame.begin(), inGame.end());
    for (const auto& path : inGame) add(path);
  }
  for (const auto& path : search.systemFonts) add(path);
  return found;
}

}  // namespace platform
