#pragma once
// Why the game file layer gave no file for the name last looked for, though
// something stands at that name, as a box tells it to the player.
#include <string>

#include "platform/files/file_size_refusal.h"

// The file layer's refusal, naming the file: in the player's language where
// the name holds no regular file (a named pipe, a device, a socket) or the
// file was refused for its size (too large for its kind, or no memory to
// hold it), else in the layer's words (cannot be opened or read); empty when
// the file was given or is missing.
std::string FileRefusalText();

// The file layer's reason for its last failure, for a box that gives it
// whatever it is ("file not found" too): a refusal for size in the player's
// language, any other in the layer's words; empty without game files.
std::string FileLayerReasonText();

// A file's refusal for its size, naming it, in the player's language.
std::string FileSizeRefusalText(const platform::FileSizeRefusal& refusal);
