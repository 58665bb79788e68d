#pragma once
// The pass over a save file that every load makes: the file read whole and
// its body unscrambled and summed on the way. The body is cut into chunks
// that the calling thread and helper threads each read and unscramble while
// they are still in the cache: the bytes are touched once, and the
// unscramble's computation runs beside the reading of other chunks.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/files/file_stream.h"
#include "save/save_files.h"

// The whole of `file` with its body unscrambled, and the sum of the plain
// body; a file too short to hold the header comes as it is. Not read whole
// (`readWhole` false, no bytes) when it cannot be read, or when another
// program made it shorter or longer while it was read.
UnscrambledSaveFile ReadAndUnscramble(const platform::FileStream& file);

// Runs `hook` at the start of every ReadAndUnscramble, before a byte of the
// opened file is read; an empty hook (the default) runs nothing. Tests
// change the file there, as another program might while a save is read.
void SetSaveReadStartHook(std::function<void()> hook);

// Unscrambles the body of a save file held whole, in place, with the seeds
// of its header, and gives the sum of the plain body; a file too short to
// hold the header is left as it is, with sum 0.
uint8_t UnscrambleSaveBody(std::vector<uint8_t>& file);
