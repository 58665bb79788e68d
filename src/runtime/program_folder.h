#pragma once
// Where the program lives. The game folder is the program's folder unless
// start-up (or a test) names another one.
#include <string>
#include <string_view>

// The program's folder, "/"-separated and ending in "/" (UTF-8).
std::string GetProgramFolder();
std::u16string GetProgramFolderWide();

// Makes `folder` the program's folder from now on; an empty text goes back to
// the folder of the running executable.
void SetProgramFolder(std::string_view folder);

// kind 0 or 2: `path` itself; kind 1: the program's folder; else empty.
std::string SelectBasePath(std::string_view path, int kind);
