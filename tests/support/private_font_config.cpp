#include "private_font_config.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "temp_folder.h"

namespace testing_support {
namespace {

// Set with FONTCONFIG_FILE by whoever made the configuration (this helper,
// or the scripts that run the tests under a limit), to the same path.
constexpr const char* kMarker = "VIZU_PRIVATE_FONT_CONFIG";

bool GivenAlready() {
  const char* marker = std::getenv(kMarker);
  const char* file = std::getenv("FONTCONFIG_FILE");
  return marker != nullptr && file != nullptr && *marker != '\0' && std::string(marker) == file;
}

// The folder of the configuration and its cache, removed at the end of the
// process that made it (a child forked from it leaves it alone).
struct OwnFolder {
  std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();
  pid_t owner = getpid();
  ~OwnFolder() {
    if (getpid() != owner) (void)folder.release();
  }
};

// Runs the project's script that writes the configuration into `folder`
// and fills its cache; the configuration's path, or "" when it failed.
std::string WriteConfiguration(const std::string& folder) {
  const std::string command = std::string("'") + VIZU_PRIVATE_FONT_CONFIG_SCRIPT + "' '" + folder + "'";
  std::FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return {};
  std::string path;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, output) != nullptr) path += buffer;
  if (pclose(output) != 0) return {};
  while (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

}  // namespace

bool UsePrivateFontConfig() {
  if (GivenAlready()) return true;
  static OwnFolder own;
  static const std::string path = WriteConfiguration(own.folder->path().string());
  if (path.empty()) return false;
  setenv("FONTCONFIG_FILE", path.c_str(), 1);
  setenv(kMarker, path.c_str(), 1);
  return true;
}

}  // namespace testing_support
