#pragma once
// Creating the folders of a path and moving a folder tree, with absolute
// paths only (the current folder is never changed).
#include <filesystem>
#include <string>
#include <string_view>

// Creates, below `baseFolder`, each folder named by the path's steps before
// its last "/" ("\" counts as "/", ".." is removed, nothing is created
// outside the base folder) and returns the path's last step (its file name).
// A path with ":\" creates nothing and gives an empty text. A folder that
// cannot be created is passed over.
std::string CreateDirectories(std::string_view path, std::string_view baseFolder);

// Moves the files and folders of `source` into `destination` (created when
// missing), replacing files of the same name, and removes the emptied
// subfolders; `source` itself stays. Entries whose names begin with "." and
// symbolic links are left in place. Relative names are taken from the game
// folder. False when a name is empty, the source is missing, the destination
// is the source (ignoring case) or lies inside it, or a file cannot be moved.
bool MoveDirectoryTree(std::string_view source, std::string_view destination);
