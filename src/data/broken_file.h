#pragma once
// What happens to a data or save file whose check byte does not match.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "runtime/rename_no_replace.h"

// How often a taken ".broken" name is lengthened by "x" before giving up.
inline constexpr int BROKEN_RENAME_TRIES = RENAME_SUFFIX_TRIES;

// The file `fileName` (the path it was opened by) failed its check: renames
// it when it lies on disk (a file inside an archive cannot be renamed) to
// its name + ".broken", with one more "x" for each such name that is
// already taken, trying at most BROKEN_RENAME_TRIES names (a name taken in
// between is never replaced),
// reports the damage through the error reporter and ends the program with
// exit code 1. Does not return.
[[noreturn]] void HandleBrokenFile(const std::string& fileName);

// What a failed check calls: HandleBrokenFile unless a tool (the data
// dumper, which must not rename what it shows) installs its own handler,
// which must not return (it throws). An empty function restores the default.
void SetBrokenFileHandler(std::function<void(const std::string&)> handler);
[[noreturn]] void OnBrokenFile(const std::string& fileName);
