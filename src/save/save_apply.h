#pragma once
// Putting a validated save into the running game: the live game is reset
// and rebuilt, and the same bytes are read again, into the live objects.
#include <cstdint>
#include <vector>

#include "save/save_reader.h"

// The live objects as section targets.
SaveSectionTargets LiveSectionTargets();

// Empties the live map's events and running parallel common events.
void EmptyLiveEvents();

// Stops the music, resets the live game to fresh objects, reads the
// sections of `file` (already unscrambled; `read` is what the pure reader
// found in it) into the live objects, and carries the loaded settings over
// to where they act. False when a section failed to read, which the
// validation before makes a fault of the owners, not of the file.
bool ApplySaveToLiveGame(std::vector<uint8_t> file, const SaveReadResult& read);
