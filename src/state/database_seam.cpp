/*
 * Owns the one seam, made on first use; it is never null, since installing nullptr creates a
 * default.
 */
#include "state/database_seam.h"

namespace {
std::unique_ptr<DatabaseSeam>& InstalledSeam() {
  static std::unique_ptr<DatabaseSeam> seam = std::make_unique<DatabaseSeam>();
  return seam;
}
}  // namespace

DatabaseSeam& TheDatabaseSeam() { return *InstalledSeam(); }

void InstallDatabaseSeam(std::unique_ptr<DatabaseSeam> seam) {
  // The previous seam is destroyed here, so references to it end.
  InstalledSeam() = seam ? std::move(seam) : std::make_unique<DatabaseSeam>();
}
