#pragma once
// The merge of downloaded data at start-up: the contents of the data
// folder's "_NetDownloadData" (its name matched without regard to case, as
// every name of the game is) move into the data folder, replacing files of
// the same name, and the emptied folder goes. The tree is walked once, from
// folder to folder by open handles: a step never passes through a link, so
// nothing outside the data folder is reached, and each step costs the same
// however deep the tree. Each file moves whole, so a merge cut short (a file
// that cannot move, a termination signal) leaves every target either old or
// new and the rest for the next start. Names beginning with "." and links
// stay where they are, as does whatever would be written through a link.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/folder_handle.h"
#include "platform/files/game_files.h"

// Moves the file `fromName` of `from` over `toName` of `to` whole; false
// when it could not.
using MergeFileMover = std::function<bool(const platform::FolderHandle& from, const std::string& fromName,
                                          const platform::FolderHandle& to, const std::string& toName)>;

// A rename, or across file systems a copy to a fresh name beside the
// target, then a rename over it, then the removal of the source.
bool MoveFileWholeAt(const platform::FolderHandle& from, const std::string& fromName, const platform::FolderHandle& to,
                   const std::string& toName);

// The same for two paths (the folders on their way taken as they are).
bool MoveFileWhole(const std::filesystem::path& from, const std::filesystem::path& to);

// Merges `dataFolder`/"_NetDownloadData" into `dataFolder`, stopping at the
// first file that cannot be moved, or once a termination signal has come
// before its next step: the next entry of a folder, or the climb back from
// a folder it finished. False when something was left behind.
bool MergeDownloadFolderInto(const platform::FolderHandle& data, const MergeFileMover& mover = MoveFileWholeAt);
// The same for the data folder at `dataFolder`, opened once as it is given.
bool MergeDownloadFolderInto(const std::filesystem::path& dataFolder, const MergeFileMover& mover = MoveFileWholeAt);
// The same for the game's data folder `dataPath`, found as the game's names
// are and held open by the walk that finds it (nothing is merged into a
// folder it refuses).
bool MergeDownloadFolderOf(const platform::GameFiles& files, std::string_view dataPath);
