#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. Its path is spelled plainly (one separator
// between names), however TMPDIR is spelled.
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to `relative` (folders made as needed) and returns its path.
  std::filesystem::path Write(std::string_view relative, std::string_view content) const;
  std::string Read(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// How many temporaries of whole-file writes `folder` holds.
int TemporariesIn(const std::filesystem::path& folder);

}  // namespace testing_support
