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

// True when `target`, with symbolic links followed as far as it exists, is
// `folder` or lies inside it.
bool StaysInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& target);
