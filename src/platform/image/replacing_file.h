#pragma once
// Writing a file so that a failed write never leaves half a file behind: the
// bytes go to a temporary name beside the target, which is renamed over it
// only when everything was written.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// `write` fills the open stream and returns false, with a reason, on failure.
// False, with "cannot write FILE: reason" in `error`, when anything fails.
bool WriteReplacingFile(const std::filesystem::path& file,
                        const std::function<bool(std::FILE* out, std::string& reason)>& write, std::string& error);

}  // namespace platform
