#pragma once
// A text that changes when anything below a folder changes, for tests that
// check a folder was left alone.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// One sorted line per entry below `folder` (links not followed): its name
// and kind, a file's content, a link's target.
std::string FolderFingerprint(const std::filesystem::path& folder);

// The files below `folder` (links not followed, nor read) whose bytes hold
// `text`, relative to `folder`.
std::vector<std::string> FilesHolding(const std::filesystem::path& folder, const std::string& text);

}  // namespace testing_support
