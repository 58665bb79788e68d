#pragma once
// Turns a path as the game gives it into a list of names from the root of the
// file system: "\" and "/" both separate, empty and "." parts are skipped and
// ".." takes away the part before it (lexically; it stops at the root).
// Relative paths start at the game folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using PathParts = std::vector<std::string>;

// The parts of an absolute disk path, made normal lexically.
PathParts PartsOfFolder(const std::filesystem::path& folder);

// nullopt when the path cannot name a file at all (it holds a NUL byte).
std::optional<PathParts> AbsoluteGamePath(std::string_view gamePath, const PathParts& gameFolder);

// When `parts` lie at or below `folder` (its names compared without regard to
// case), the parts below it; else nullopt.
std::optional<PathParts> PartsBelow(const PathParts& parts, const PathParts& folder);

// "a/b/c" of parts [first, end).
std::string JoinParts(const PathParts& parts, size_t first = 0);

}  // namespace platform
