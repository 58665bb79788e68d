#pragma once
// The test that keeps the file commands of events inside the game folder.
#include <filesystem>
#include <string_view>

// True when a file command may use `path`. Refused: absolute paths (a leading
// "/" or "\"), any ".." step, ":", "%", "./" and ".\" steps, a NUL byte, and
// any path that, resolved from the game folder with its symbolic links
// followed, ends outside it. "\" separates like "/". `strict` (which every
// caller sets) also refuses "../" and "..\" anywhere, as the ".." rule does.
bool IsSafeRelativePath(std::string_view path, int strict = 1);

// The same test, telling why a path is refused.
enum class GamePathVerdict {
  Accepted,
  Outside,  // leaves the game folder, or breaks the rules above
  TooLong,  // a step longer than a file name may be, or the whole path too long
};
GamePathVerdict CheckGamePath(std::string_view path, int strict = 1);

// True when a step of `path` is longer than a file name may be, or the whole
// path longer than the system takes.
bool IsPathTooLong(const std::filesystem::path& path);

// True when `target`, with symbolic links followed as far as it exists, is
// `folder` or lies inside it.
bool StaysInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& target);
