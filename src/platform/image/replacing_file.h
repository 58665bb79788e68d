#pragma once
// The image writers' way to WriteWholeFile: they write through a C stream
// (as the PNG and JPEG libraries want), which is handed a fresh temporary
// beside the target; the target is replaced only when everything was written.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// `write` fills the open stream and returns false, with a reason, on failure.
// False, with "cannot write FILE: reason" in `error`, when anything fails.
bool WriteReplacingFile(const std::filesystem::path& file,
                        const std::function<bool(std::FILE* out, std::string& reason)>& write, std::string& error);
// The same for the file `name` in the open folder `folderFd` (a folder held
// by the walk that judged the name), the temporary made beside it there.
bool WriteReplacingFileIn(int folderFd, const std::string& name,
                          const std::function<bool(std::FILE* out, std::string& reason)>& write, std::string& error);

}  // namespace platform
