/*
 * Walks a folder recursively and reads its regular files whole into memory, either to build one
 * comparable text of the tree or to search the bytes for a given text. Paths are taken relative to
 * the folder walked, so where the tree lies does not enter the names.
 */
#include "folder_fingerprint.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::string FolderFingerprint(const fs::path& folder) {
  std::vector<std::string> lines;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path relative = entry.path().lexically_relative(folder);
    // Asked before is_regular_file, which follows links and would list a link to a file as that
    // file.
    if (entry.is_symlink()) {
      lines.push_back("link " + relative.string() + " -> " + fs::read_symlink(entry.path()).string());
    } else if (entry.is_regular_file()) {
      lines.push_back("file " + relative.string() + " = " + ReadWhole(entry.path()));
    } else {
      lines.push_back("other " + relative.string());
    }
  }
  // Directory iteration has no specified order, so without sorting an unchanged folder could give
  // two different texts.
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!fs::is_regular_file(entry.symlink_status())) continue;
    if (ReadWhole(entry.path()).find(text) != std::string::npos)
      found.push_back(entry.path().lexically_relative(folder).string());
  }
  return found;
}

}  // namespace testing_support
