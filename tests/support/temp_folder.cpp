#include "temp_folder.h"

#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "live_temp_folders.h"
#include "platform/files/whole_file_writer.h"

namespace testing_support {

namespace {

// The folders of the TempFolders alive in this process. Never destroyed:
// a folder may go while the program's static objects do.
struct LiveFolders {
  std::mutex lock;
  std::set<std::filesystem::path> paths;
};

LiveFolders& Live() {
  static auto* live = new LiveFolders;
  return *live;
}

}  // namespace

TempFolder::TempFolder() {
  std::random_device random;
  // In the spelling the program itself gives a path (no doubled or trailing
  // separator), so that paths the tests build compare equal to those in the
  // program's messages and lookups whatever TMPDIR looks like.
  const auto base = std::filesystem::temp_directory_path().lexically_normal();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("vizu-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      const std::lock_guard lock(Live().lock);
      Live().paths.insert(path_);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  {
    const std::lock_guard lock(Live().lock);
    Live().paths.erase(path_);
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void RemoveLiveTempFolders() {
  const std::lock_guard lock(Live().lock);
  for (const std::filesystem::path& path : Live().paths) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  Live().paths.clear();
}

std::filesystem::path TempFolder::Write(std::string_view relative, std::string_view content) const {
  const auto file = path_ / std::filesystem::path(std::string(relative));
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

std::string TempFolder::Read(std::string_view relative) const {
  std::ifstream in(path_ / std::filesystem::path(std::string(relative)), std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

int TemporariesIn(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += platform::IsWholeFileTemporaryName(entry.path().filename().string()) ? 1 : 0;
  return count;
}

}  // namespace testing_support
