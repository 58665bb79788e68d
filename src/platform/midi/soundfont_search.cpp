#include "platform/midi/soundfont_search.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/folder_confinement.h"
#include "platform/files/folder_listing.h"
#include "platform/files/held_game_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

void Add(SoundFontCandidates& found, const fs::path& path) {
  if (IsFile(path) && std::find(found.paths.begin(), found.paths.end(), path) == found.paths.end())
    found.paths.push_back(path);
}

// The SoundFonts the game ships: the game's files, so one that links out of
// the game folder (or nowhere) is none. Listed in byte order of their names.
void AddGameSoundFonts(const fs::path& gameFolder, SoundFontCandidates& found) {
  const FolderHandle* held = HeldFolderAt(gameFolder);
  const FolderConfinement confinement = held ? FolderConfinement(gameFolder, *held) : FolderConfinement(gameFolder);
  const std::optional<ConfinedFolder> folder = confinement.OpenFolder(gameFolder);
  if (!folder) return;
  const NameEndings soundFonts{".sf2", ".sf3"};
  const auto entries = ListFolderOnDisk(*folder, confinement, &soundFonts);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    if (entry.isFolder) continue;
    if (!held) {
      Add(found, gameFolder / entry.name);
      continue;
    }
    ConfinedEntry file = confinement.Reach(*folder, entry.name, Hold::File);
    if (file.outcome != ConfinedStep::Outcome::Found || file.kind != OwnKind::File || !file.descriptor.valid())
      continue;
    found.paths.push_back("/proc/self/fd/" + std::to_string(file.descriptor.get()));
    found.held.push_back(std::move(file.descriptor));
  }
}

}  // namespace

std::vector<fs::path> SoundFontSearch::DefaultSystemSoundFonts() {
  // The small GM font first: it loads fast and needs little memory. Debian's
  // packages install these; default-GM is the alternatives link to whichever
  // is preferred.
  return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
          "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"};
}

SoundFontCandidates FindSoundFonts(const SoundFontSearch& search) {
  SoundFontCandidates found;
  Add(found, search.configured);
  if (!search.gameFolder.empty()) AddGameSoundFonts(search.gameFolder, found);
  for (const auto& path : search.systemFonts) Add(found, path);
  return found;
}

}  // namespace platform
