/*
 * Turns game paths into lists of names and back, working on the text alone, so symbolic links are
 * not resolved here.
 */
#include "platform/files/game_path.h"

#include "platform/files/name_case.h"

namespace platform {
namespace {

void AppendPart(PathParts& parts, std::string_view part) {
  if (part.empty() || part == ".") return;
  if (part == "..") {
    // At the root ".." is dropped: from /a/b, "../../../x" gives /x, so confinement has to be
    // judged on the result.
    if (!parts.empty()) parts.pop_back();
    return;
  }
  parts.emplace_back(part);
}

}  // namespace

PathParts PartsOfFolder(const std::filesystem::path& folder) {
  PathParts parts;
  for (const auto& element : folder.lexically_normal()) {
    if (element.native() != "/") AppendPart(parts, element.native());
  }
  return parts;
}

std::optional<PathParts> AbsoluteGamePath(std::string_view gamePath, const PathParts& gameFolder) {
  // System calls end a path at a NUL, so they would see a shorter name than the one judged.
  if (gamePath.find('\0') != std::string_view::npos) return std::nullopt;
  const bool absolute = !gamePath.empty() && (gamePath.front() == '/' || gamePath.front() == '\\');
  PathParts parts = absolute ? PathParts{} : gameFolder;
  size_t start = 0;
  // An empty path runs once, adds nothing and yields the game folder itself.
  while (start <= gamePath.size()) {
    const size_t end = gamePath.find_first_of("/\\", start);
    const size_t stop = end == std::string_view::npos ? gamePath.size() : end;
    AppendPart(parts, gamePath.substr(start, stop - start));
    start = stop + 1;
  }
  return parts;
}

// Whole names are compared, so /game2 is not below /game; the folder itself gives an empty list,
// not nullopt.
std::optional<PathParts> PartsBelow(const PathParts& parts, const PathParts& folder) {
  if (parts.size() < folder.size()) return std::nullopt;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (!NamesMatchIgnoringCase(parts[i], folder[i])) return std::nullopt;
  }
  return PathParts(parts.begin() + static_cast<std::ptrdiff_t>(folder.size()), parts.end());
}

std::string JoinParts(const PathParts& parts, size_t first) {
  std::string joined;
  for (size_t i = first; i < parts.size(); ++i) {
    if (i > first) joined += '/';
    joined += parts[i];
  }
  return joined;
}

}  // namespace platform
