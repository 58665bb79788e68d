/*
 * Decides whether a path may be used in the game folder, and places or opens it there.
 * PlaceGamePath applies the text and step rules first, then resolves the path, checks its length
 * and finds its place. PlaceConfinedPathIn and OpenConfinedGameFile leave the text rules out but
 * still refuse what is not below the folder. Both ways go through PlaceInFolder and then
 * ConfinementOf, where the link walk set by SetGamePathWalk is applied.
 */
#include "runtime/safe_path.h"

#include <climits>
#include <string>
#include <system_error>

#include "platform/files/folder_confinement.h"
#include "platform/files/game_path.h"
#include "platform/files/held_game_folder.h"
#include "runtime/game_folders.h"
#include "runtime/replace_all.h"

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The rules the game data was written against: they refuse paths that look
// like they leave the folder.
bool PassesTextRules(std::string_view path, int strict) {
  if (path.starts_with("//") || path.starts_with("\\\\")) return false;
  const size_t dots = path.find("..");
  // Only the first ".." is looked at: "a..b" is refused here, a bare ".." later by the step rules,
  // and "..a" passes as a plain name.
  if (dots != std::string_view::npos && dots != 0) return false;
  if (Contains(path, ":") || Contains(path, "%") || Contains(path, ".\\") || Contains(path, "./")) return false;
  if (strict && (Contains(path, "../") || Contains(path, "..\\"))) return false;
  return true;
}

// What the text rules let through on a system where a leading "/" is the
// root and "\" separates too.
bool PassesStepRules(std::string_view path) {
  // The length is given because a bare "\0" literal would make an empty view, which is found in
  // any text and would refuse every path.
  if (Contains(path, std::string_view("\0", 1))) return false;
  if (path.starts_with("/") || path.starts_with("\\")) return false;
  const std::string slashed = ReplaceAll(std::string(path), "\\", "/");
  size_t stepStart = 0;
  while (stepStart <= slashed.size()) {
    size_t stepEnd = slashed.find('/', stepStart);
    if (stepEnd == std::string::npos) stepEnd = slashed.size();
    if (std::string_view(slashed).substr(stepStart, stepEnd - stepStart) == "..") return false;
    stepStart = stepEnd + 1;
  }
  return true;
}

}  // namespace

// PATH_MAX counts the closing null byte and NAME_MAX does not, hence >= for one and > for the
// other: with a PATH_MAX of 4096, 4095 bytes still pass.
bool IsPathTooLong(const std::filesystem::path& path) {
  if (path.native().size() >= PATH_MAX) return true;
  for (const std::filesystem::path& step : path)
    if (step.native().size() > NAME_MAX) return true;
  return false;
}

namespace {

// A path the program built from the game folder: the folder, and the parts
// of the path below it.
struct InGameFolder {
  std::filesystem::path folder;
  platform::PathParts below;
};

// Splits the folder and the path into parts and keeps the path's parts below the folder. There is
// no value when the folder cannot be made absolute or the path is not below it. An empty `below`
// means the folder itself.
std::optional<InGameFolder> PlaceInFolder(const std::filesystem::path& gameFolder, std::string_view path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(gameFolder, error);
  if (error) return std::nullopt;
  const platform::PathParts folderParts = platform::PartsOfFolder(folder);
  const auto parts = platform::AbsoluteGamePath(path, folderParts);
  if (!parts) return std::nullopt;
  auto below = platform::PartsBelow(*parts, folderParts);
  if (!below) return std::nullopt;
  return InGameFolder{std::filesystem::path("/") / platform::JoinParts(folderParts), std::move(*below)};
}

struct GamePathWalk {
  platform::LinkWalk walk = platform::LinkWalk::Kernel;
  std::function<void()> stepHook;
};

GamePathWalk& TheGamePathWalk() {
  static GamePathWalk walk;
  return walk;
}

// The game folder held for the run is walked from its descriptor, never
// reached by its path again; any other folder is opened by its path.
platform::FolderConfinement ConfinementOf(const std::filesystem::path& folder) {
  const platform::FolderHandle* held = platform::HeldFolderAt(folder);
  platform::FolderConfinement confinement =
      held ? platform::FolderConfinement(folder, *held) : platform::FolderConfinement(folder);
  confinement.SetLinkWalk(TheGamePathWalk().walk);
  confinement.SetStepHook(TheGamePathWalk().stepHook);
  return confinement;
}

}  // namespace

platform::FolderConfinement GameFolderConfinement() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(GameFolder(), error);
  return ConfinementOf(error ? std::filesystem::path(GameFolder()) : folder);
}

// An empty result means that no game folder is held or that `folder` could not be placed in it.
// Otherwise the first member is true and the second is what the opening gave, so a failed opening
// is not taken for a folder elsewhere.
HeldGameFolderReach ReachInHeldGameFolder(const std::filesystem::path& folder) {
  const std::string game = GameFolder();
  if (!platform::HeldFolderAt(game)) return {};
  const auto placed = PlaceInFolder(game, folder.native());
  if (!placed) return {};
  const platform::FolderConfinement confinement = ConfinementOf(placed->folder);
  // Joining an empty path would add a closing slash, so the folder itself is passed as it is.
  const std::filesystem::path below =
      placed->below.empty() ? placed->folder : placed->folder / platform::JoinParts(placed->below);
  return {true, confinement.OpenFolder(below)};
}

// True with a null stream says that the path lies in the held folder but could not be opened.
HeldGameFileOpen OpenInHeldGameFolder(std::string_view path) {
  const std::string game = GameFolder();
  if (!platform::HeldFolderAt(game) || !PlaceInFolder(game, path)) return {};
  return {true, OpenConfinedGameFile(path)};
}

void SetGamePathWalk(platform::LinkWalk walk, std::function<void()> stepHook) {
  TheGamePathWalk() = {walk, std::move(stepHook)};
}

void ResetGamePathWalk() { TheGamePathWalk() = {}; }

std::optional<platform::WritePlace> PlaceConfinedPathIn(const std::filesystem::path& gameFolder, std::string_view path,
                                                        platform::MissingFolders missing) {
  const auto placed = PlaceInFolder(gameFolder, path);
  if (!placed) return std::nullopt;
  return ConfinementOf(placed->folder).PlaceForWriting(placed->folder, placed->below, missing);
}

std::optional<platform::WritePlace> PlaceConfinedGamePath(std::string_view path, platform::MissingFolders missing) {
  return PlaceConfinedPathIn(GameFolder(), path, missing);
}

std::optional<std::filesystem::path> ConfinedGameDiskPath(std::string_view path) {
  const auto place = PlaceConfinedGamePath(path);
  return place ? std::optional<std::filesystem::path>(place->Path()) : std::nullopt;
}

std::optional<platform::ConfinedFile> OpenConfinedGameFileAsIs(std::string_view path) {
  const auto placed = PlaceInFolder(GameFolder(), path);
  return placed ? ConfinementOf(placed->folder).OpenFile(placed->folder, placed->below) : std::nullopt;
}

// The stream is built on the descriptor already opened, not by opening the path again, so it reads
// the very file the confinement found. Null when the path cannot be placed or opened.
std::unique_ptr<platform::FileStream> OpenConfinedGameFile(std::string_view path) {
  auto file = OpenConfinedGameFileAsIs(path);
  if (!file) return nullptr;
  std::string error;
  return platform::FileStream::FromOpenFile(std::move(file->descriptor), error);
}

GamePathPlace PlaceGamePath(std::string_view path, int strict, platform::MissingFolders missing) {
  if (!PassesTextRules(path, strict) || !PassesStepRules(path)) return {};
  const std::filesystem::path resolved = ResolveGamePath(path);
  // Measured after resolving, because the resolved path is the one placed. Too long has a verdict
  // of its own; the other refusals return a default result.
  if (IsPathTooLong(resolved)) return {GamePathVerdict::TooLong, {}};
  std::optional<platform::WritePlace> place = PlaceConfinedGamePath(resolved.native(), missing);
  if (!place) return {};
  return {GamePathVerdict::Accepted, std::move(place)};
}

GamePathOnDisk LocateGamePath(std::string_view path, int strict) {
  GamePathPlace placed = PlaceGamePath(path, strict);
  if (!placed.place) return {placed.verdict, {}};
  return {GamePathVerdict::Accepted, placed.place->Path()};
}

// Runs the whole placing and keeps only the verdict, so a path that passes the text rules can
// still be refused for its length or place.
GamePathVerdict CheckGamePath(std::string_view path, int strict) { return LocateGamePath(path, strict).verdict; }

bool IsSafeRelativePath(std::string_view path, int strict) {
  return CheckGamePath(path, strict) == GamePathVerdict::Accepted;
}
