/*
 * Answers with the folder set by SetProgramFolder while there is one, else with the executable's
 * own folder.
 */
#include "runtime/program_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/system/process.h"
#include "runtime/text_conversion.h"

namespace {

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

// The folder of the program file; the current folder when the system does
// not tell.
std::string ExecutableFolder() {
  const std::string folder = platform::ProgramFolder();
  if (!folder.empty()) return folder;
  std::error_code error;
  return WithTrailingSlash(std::filesystem::current_path(error).string());
}

}  // namespace

std::string GetProgramFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  // Found once, at the first call without a set folder; a later change of the current folder does
  // not alter it.
  static const std::string executableFolder = ExecutableFolder();
  return executableFolder;
}

std::u16string GetProgramFolderWide() { return Utf8ToWide(GetProgramFolder()); }

void SetProgramFolder(std::string_view folder) {
  // An empty text is kept empty: WithTrailingSlash would turn it into "/", which GetProgramFolder
  // would take for a set folder.
  FolderOverride() = folder.empty() ? std::string() : WithTrailingSlash(std::string(folder));
}

std::string SelectBasePath(std::string_view path, int kind) {
  if (kind == 0 || kind == 2) return std::string(path);
  if (kind == 1) return GetProgramFolder();
  return {};
}
