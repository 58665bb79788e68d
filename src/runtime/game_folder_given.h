#pragma once
// What a user is told when the game folder they named is not a folder: the
// vizu program and the packer say it in the same words.
#include <filesystem>
#include <string>

// Why `path` (the game folder as the user gave it, `disk` where it lies)
// cannot be played or packed: "not a folder: PATH (give the folder that
// holds the game)" when something other than a folder is there,
// "no such game folder: PATH" when nothing is. Meant for a path that is no
// folder; it names no reason for one that is.
std::string NotAGameFolderMessage(const std::string& path, const std::filesystem::path& disk);
