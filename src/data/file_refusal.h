#pragma once
// Why the game file layer gave no file for the name last looked for, though
// something stands at that name, as a box tells it to the player.
#include <filesystem>
#include <string>

#include "platform/files/file_size_refusal.h"

// The file layer's refusal, naming the file: in the player's language where
// the name holds no regular file (a named pipe, a device, a socket), the
// file was refused for its size (too large for its kind, or no memory to
// hold it), or it is missing because a symbolic link on its way leads out
// of the game folder (naming the link, and what to do), else in the layer's
// words (cannot be opened or read); empty when the file was given or is
// missing with no such link.
std::string FileRefusalText();

// The file layer's reason for its last failure, for a box that gives it
// whatever it is ("file not found" too): a refusal for size in the player's
// language, any other in the layer's words; empty without game files.
std::string FileLayerReasonText();

// A file missing because the symbolic link `link` (a disk path) on its way
// leads out of the game folder, nowhere or round in a loop: naming both,
// with what the game's maker can do, in the player's language.
std::string RefusedLinkText(const std::string& gamePath, const std::filesystem::path& link);

// A file's refusal for its size, naming it, in the player's language.
std::string FileSizeRefusalText(const platform::FileSizeRefusal& refusal);
