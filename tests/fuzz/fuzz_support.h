#pragma once
// What every reader's fuzz target shares: the input written to a file the
// reader opens by path, and surroundings in which a damaged file can end in
// nothing but the reader's own outcome (reports are dropped; a failed check
// or an exit throws, and the target catches it).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

struct ReaderStopped {};

// Writes `data` to the file the target reads and returns its path; sets up
// the surroundings once.
std::string PutInput(const uint8_t* data, size_t size, const std::string& fileName);

}  // namespace fuzzing
