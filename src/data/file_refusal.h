#pragma once
// Why the game file layer gave no file for the name last looked for, though
// something stands at that name, as a box tells it to the player.
#include <string>

// The file layer's refusal, naming the file: in the player's language where
// the name holds no regular file (a named pipe, a device, a socket), else
// in the layer's words (too large for its kind, cannot be opened or read);
// empty when the file was given or is missing.
std::string FileRefusalText();
