#pragma once
// Opening a file for reading only when it is a regular file. The open does
// not block, so a named pipe or a device under a game's file name cannot
// hang the game.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Whether a symbolic link at the file's own name (its last step) is followed.
enum class LinkAtName { Follow, Refuse };

// An open read-only descriptor and the file's size in `size`; -1, with a
// reason in `error`, when the file cannot be opened or is not a regular file
// (or, with LinkAtName::Refuse, when its name is a link).
int OpenRegularFile(const std::filesystem::path& file, int64_t& size, std::string& error,
                    LinkAtName link = LinkAtName::Follow);

}  // namespace platform
