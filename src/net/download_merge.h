#pragma once
// The merge of downloaded data at start-up: the contents of the data
// folder's "_NetDownloadData" move into the data folder, replacing files of
// the same name, and the emptied folder goes. Every target stays inside the
// data folder with its links followed, and each file moves whole, so a merge
// cut short leaves every target either old or new and the rest for the next
// start. Names beginning with "." and links stay where they are.
#include <filesystem>
#include <functional>

// Moves one file over another whole; false when it could not.
using MergeFileMover = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;

// A rename, or across file systems a copy to a fresh name beside `to`, then
// a rename over it, then the removal of `from`.
bool MoveFileWhole(const std::filesystem::path& from, const std::filesystem::path& to);

// Merges `dataFolder`/"_NetDownloadData" into `dataFolder`, stopping at the
// first file that cannot be moved. False when something was left behind.
bool MergeDownloadFolderInto(const std::filesystem::path& dataFolder, const MergeFileMover& mover = MoveFileWhole);
