#pragma once
// The folders of the game, and absolute paths made from the names the game
// gives. Nothing in the runtime changes the process's current folder: every
// file is reached by a path built here.
#include <filesystem>
#include <string>
#include <string_view>

// The game folder ("/" separators, ending in "/"); set at start-up.
extern std::string g_vizuFolder;
// The folder of the game data, relative to the game folder (or, when the
// user names one, absolute), ending in "/".
extern std::string g_dataFolder;
// The extension of the data archives, with its dot.
extern std::string g_archiveExtension;

inline constexpr std::string_view DEFAULT_DATA_FOLDER = "Data/";
inline constexpr std::string_view DEFAULT_ARCHIVE_EXTENSION = ".tesk";

// The data folder as a path: `dataFolder` itself when it is absolute (one
// the user names may lie anywhere), else `dataFolder` below `gameFolder`
// (which ends in "/").
std::string DataPathOf(const std::string& gameFolder, const std::string& dataFolder);

// g_vizuFolder, or the program's folder while start-up has not set it.
std::string GameFolder();

// `path` as the game's messages name it: relative to the game folder where
// it lies in it ("Data/Picture/a.png"), else as it is.
std::string PathAsShown(const std::string& path);

// The absolute path of a name the game gives: "\" separates like "/", and a
// relative name is taken from the game folder. An absolute name stays as it
// is; whether a file command may use it is IsSafeRelativePath's business.
std::filesystem::path ResolveGamePath(std::string_view name);
