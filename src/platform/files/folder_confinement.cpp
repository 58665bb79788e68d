#include "platform/files/folder_confinement.h"

#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/name_case.h"
#include "platform/files/path_lookup.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// True when `path` is `folder` or lies below it (both made canonical).
bool IsAtOrBelow(const fs::path& path, const fs::path& folder) {
  auto step = path.begin();
  for (const fs::path& folderStep : folder) {
    if (step == path.end() || *step != folderStep) return false;
    ++step;
  }
  return true;
}

// True when the entry `path` itself is a symbolic link that leads outside
// `realFolder`, to nothing, or round in a loop.
bool IsLinkLeaving(const fs::path& path, const fs::path& realFolder) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return false;
  const fs::path target = fs::canonical(path, error);
  return error || !IsAtOrBelow(target, realFolder);
}

// True when a name of `folder` that matches `name` without regard to case
// (the name as spelled included) is a link that leaves `realFolder`.
bool AnyMatchLeaves(const fs::path& folder, const std::string& name, const fs::path& realFolder) {
  if (IsLinkLeaving(folder / name, realFolder)) return true;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().native();
    if (entry.size() == name.size() && NamesMatchIgnoringCase(entry, name) && IsLinkLeaving(it->path(), realFolder))
      return true;
  }
  return false;
}

}  // namespace

std::optional<fs::path> ResolveInsideFolder(const fs::path& folder, const PathParts& parts) {
  std::error_code error;
  const fs::path realFolder = fs::canonical(folder, error);
  if (error) return std::nullopt;
  return ResolveExistingPrefix(folder, parts, [&](const fs::path& reached, const std::string& name) {
    return !AnyMatchLeaves(reached, name, realFolder);
  });
}

}  // namespace platform
