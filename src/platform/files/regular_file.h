#pragma once
// Opening a file for reading only when it is a regular file. The open does
// not block, so a named pipe or a device under a game's file name cannot
// hang the game.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The reason given for an entry that is there but no regular file (a named
// pipe, a device, a socket).
inline constexpr const char* kNotRegularFile = "not a regular file";

// Whether a symbolic link at the file's own name (its last step) is followed.
enum class LinkAtName { Follow, Refuse };

// An open read-only descriptor and the file's size in `size`; -1, with a
// reason in `error`, when the file cannot be opened or is not a regular file
// (or, with LinkAtName::Refuse, when its name is a link).
// True, with the size in `size`, when the open `descriptor` is a regular
// file; else false with the reason in `error`.
bool IsOpenRegularFile(int descriptor, int64_t& size, std::string& error);

int OpenRegularFile(const std::filesystem::path& file, int64_t& size, std::string& error,
                    LinkAtName link = LinkAtName::Follow);

}  // namespace platform
