#pragma once
// The surroundings a dump reads in: the readers' error reports are dropped,
// a failed check or an ended program stops the dump with DumpStopped instead
// of renaming the file or leaving, and the settings the readers set as they
// would for the game (character-code type, system language, editor version)
// are put back when the dump is over.
#include <cstdint>
#include <stdexcept>

// Thrown where the readers would rename a broken file or end the program.
struct DumpStopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class DumpSurroundings {
 public:
  // Starts with character-code type 1.
  DumpSurroundings();
  ~DumpSurroundings();
  DumpSurroundings(const DumpSurroundings&) = delete;
  DumpSurroundings& operator=(const DumpSurroundings&) = delete;

 private:
  int32_t charCodeBefore_;
  int32_t languageBefore_;
  int32_t editorVersionBefore_;
};
