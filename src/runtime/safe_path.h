#pragma once
// The test that keeps the file commands of events inside the game folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files/file_stream.h"
#include "platform/files/folder_confinement.h"

// True when a file command may use `path`. Refused: absolute paths (a leading
// "/" or "\"), any ".." step, ":", "%", "./" and ".\" steps, a NUL byte, and
// any path that leaves the game folder where it resolves: the path is found
// as the game's file lookup finds it (names matched without regard to case)
// and refused when a step of it is, in any letter case, a symbolic link that
// leads outside the game folder or to nothing (see ResolveInsideFolder). "\"
// separates like "/". `strict` (which every caller sets) also refuses "../"
// and "..\" anywhere, as the ".." rule does.
bool IsSafeRelativePath(std::string_view path, int strict = 1);

// The same test, telling why a path is refused.
enum class GamePathVerdict {
  Accepted,
  Outside,  // leaves the game folder, or breaks the rules above
  TooLong,  // a step longer than a file name may be, or the whole path too long
};
GamePathVerdict CheckGamePath(std::string_view path, int strict = 1);

// The same test, with the place a command writes the path in when it is
// accepted: the folder it lies in held open by the walk that judged its
// names (see platform::WritePlace), so that what the command creates,
// replaces or removes is where the names were judged. With
// MissingFolders::Make the folders on the way that are missing are made
// in that walk (the place is Ready only when they all are).
struct GamePathPlace {
  GamePathVerdict verdict = GamePathVerdict::Outside;
  std::optional<platform::WritePlace> place;  // set when accepted
};
GamePathPlace PlaceGamePath(std::string_view path, int strict = 1,
                            platform::MissingFolders missing = platform::MissingFolders::Keep);

// The same test, with where the path lies on disk when it is accepted: the
// leading steps that exist named as on disk, the rest as given. A file
// command works on this path, so that it touches what was checked.
struct GamePathOnDisk {
  GamePathVerdict verdict = GamePathVerdict::Outside;
  std::filesystem::path disk;  // set when accepted
};
GamePathOnDisk LocateGamePath(std::string_view path, int strict = 1);

// The disk path of `path`, a path the program built from the game folder
// and a name the game gave ("\" separating like "/"), found and confined as
// LocateGamePath finds and confines a name; nullopt when it does not lie in
// the game folder or leaves it through a link.
std::optional<std::filesystem::path> ConfinedGameDiskPath(std::string_view path);
// The place of that path, as PlaceGamePath gives it.
std::optional<platform::WritePlace> PlaceConfinedGamePath(
    std::string_view path, platform::MissingFolders missing = platform::MissingFolders::Keep);
// The same in the game folder `gameFolder` given (a path relative to it, or
// one below it), for work that runs beside the game, off its thread.
std::optional<platform::WritePlace> PlaceConfinedPathIn(
    const std::filesystem::path& gameFolder, std::string_view path,
    platform::MissingFolders missing = platform::MissingFolders::Keep);
// The regular file ConfinedGameDiskPath finds, opened for reading in the
// same walk that confines it (its kind told); nullopt when it is missing or
// refused.
std::optional<platform::ConfinedFile> OpenConfinedGameFileAsIs(std::string_view path);
// The regular file ConfinedGameDiskPath finds, opened for reading in the
// same walk that confines it; nullptr when it is missing, refused or no
// regular file.
std::unique_ptr<platform::FileStream> OpenConfinedGameFile(std::string_view path);

// The game folder alone trusted, walked from the folder held for the run
// when that is the game folder (see platform/files/held_game_folder.h),
// as every walk of a game path here is.
platform::FolderConfinement GameFolderConfinement();

// A folder the program names by a path built from the game folder, when the
// game folder is held for the run: reached beneath the held folder, each
// name as spelled (links followed only while they stay inside), never by
// its path.
struct HeldGameFolderReach {
  bool inHeldFolder = false;                       // `folder` lies in the held game folder
  std::optional<platform::ConfinedFolder> folder;  // reached there; nullopt when it cannot be
};
HeldGameFolderReach ReachInHeldGameFolder(const std::filesystem::path& folder);

// A file the program names by a path built from the game folder, when the
// game folder is held for the run: opened beneath the held folder as
// OpenConfinedGameFile opens it, never by its path.
struct HeldGameFileOpen {
  bool inHeldFolder = false;                  // `path` lies in the held game folder
  std::unique_ptr<platform::FileStream> file;  // opened there; nullptr when it cannot be
};
HeldGameFileOpen OpenInHeldGameFolder(std::string_view path);

// How the walks of game paths follow links, and a call before each of
// their steps, for tests that change the folders between two steps;
// ResetGamePathWalk restores the defaults.
void SetGamePathWalk(platform::LinkWalk walk, std::function<void()> stepHook);
void ResetGamePathWalk();

// True when a step of `path` is longer than a file name may be, or the whole
// path longer than the system takes.
bool IsPathTooLong(const std::filesystem::path& path);
