#pragma once
// A game file refused unread for its size: what the refusal says, kept apart
// from its words, so that the program can tell it in the player's language.
// The file layer's own words for it are English.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileSizeRefusal {
  // The file's size against the most a file of its kind holds.
  struct OverBound {
    int64_t size = 0;
    uint64_t largest = 0;
  };

  std::string gamePath;  // as the game gave it
  // Absent where the file fits its kind's bound but there was no memory to
  // hold it whole.
  std::optional<OverBound> overBound;
  // The file was to be read as it plays (a compressed archived file
  // decoded as it is read), not held whole: it is too large to play.
  bool streamed = false;
};

// "file too large to read whole: <gamePath> (<size> bytes, more than the
// <largest> a file of its kind holds)", without the part in parentheses for
// a file refused for want of memory; "too large to play" for a file to be
// read as it plays.
std::string EnglishRefusalText(const FileSizeRefusal& refusal);

}  // namespace platform
