#pragma once
// Creating the folders of a path, with absolute paths only (the current
// folder is never changed).
#include <filesystem>
#include <string>
#include <string_view>

// Creates, below `baseFolder`, each folder named by the path's steps before
// its last "/" ("\" counts as "/", ".." is removed, nothing is created
// outside the base folder) and returns the path's last step (its file name).
// A path with ":\" creates nothing and gives an empty text. A folder that
// cannot be created is passed over.
std::string CreateDirectories(std::string_view path, std::string_view baseFolder);

