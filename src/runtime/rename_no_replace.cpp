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

std::optional<std::filesystem::path> RenameWithFreeSuffix(const std::filesystem::path& from,
                                                          const std::filesystem::path& base,
                                                          const std::string& suffix) {
  std::filesystem::path target = base;
  target += suffix;
  for (int tries = 0; tries < RENAME_SUFFIX_TRIES; ++tries) {
    switch (RenameNoReplace(from, target)) {
      case RenameResult::Renamed:
        return target;
      case RenameResult::Failed:
        return std::nullopt;
      case RenameResult::NameTaken:
        target += "x";
        break;
    }
  }
  return std::nullopt;
}
