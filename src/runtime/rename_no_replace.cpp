/*
 * Turns the platform's no-replace rename into results for callers: one plain rename, and two that
 * lengthen the new name until a free one is found. Those two share RenameWithFreeSuffixAt, which
 * tries the rename itself instead of first looking whether a name is free, so no other file can
 * take the name in between.
 */
#include "runtime/rename_no_replace.h"

#include <fcntl.h>

#include "platform/files/rename_no_replace_at.h"

RenameResult RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  switch (platform::RenameNoReplaceAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str())) {
    case platform::RenameAtResult::Renamed: return RenameResult::Renamed;
    case platform::RenameAtResult::NameTaken: return RenameResult::NameTaken;
    case platform::RenameAtResult::Failed: break;
  }
  return RenameResult::Failed;
}

namespace {

// Renames `from` in `fromFolder` to `base` + `suffix` in `toFolder`, one "x"
// more for each name taken; the name it got.
std::optional<std::string> RenameWithFreeSuffixAt(int fromFolder, const std::string& from, int toFolder,
                                                  const std::string& base, const std::string& suffix) {
  std::string target = base + suffix;
  for (int tries = 0; tries < RENAME_SUFFIX_TRIES; ++tries) {
    switch (platform::RenameNoReplaceAt(fromFolder, from.c_str(), toFolder, target.c_str())) {
      case platform::RenameAtResult::Renamed:
        return target;
      case platform::RenameAtResult::Failed:
        return std::nullopt;
      case platform::RenameAtResult::NameTaken:
        // "a" with the suffix ".bak" tries "a.bak", "a.bakx", "a.bakxx" and so on; `from` is the
        // same at each try.
        target += "x";
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> RenameWithFreeSuffix(const std::filesystem::path& from,
                                                          const std::filesystem::path& base,
                                                          const std::string& suffix) {
  // AT_FDCWD makes relative paths start at the current folder, as in an ordinary rename.
  const auto renamed = RenameWithFreeSuffixAt(AT_FDCWD, from.native(), AT_FDCWD, base.native(), suffix);
  return renamed ? std::optional<std::filesystem::path>(*renamed) : std::nullopt;
}

std::optional<std::string> RenameWithFreeSuffixIn(int folderFd, const std::string& name, const std::string& suffix) {
  // Only a single name may pass: a "/" or ".." could lead out of `folderFd`.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return std::nullopt;
  return RenameWithFreeSuffixAt(folderFd, name, folderFd, name, suffix);
}
