#include "runtime/error_log.h"

#include <fstream>
#include <system_error>

#include "runtime/file_writing.h"
#include "runtime/game_folders.h"

std::string g_errorLogText;
int g_debugWindowOpen = 0;
int g_debugWindowDirty = 0;

namespace {

bool AppendToFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return true;
}

}  // namespace

bool AppendErrorLog(std::string_view line) {
  const std::filesystem::path path = ResolveGamePath(ERROR_LOG_FILE_NAME);
  const std::string bytes = ToCrLfLineEnds(line) + "\r\n";
  if (AppendToFile(path, bytes)) return true;
  AppendToFile(path, bytes);
  return false;
}

void RemoveErrorLog() {
  std::error_code ignored;
  std::filesystem::remove(ResolveGamePath(ERROR_LOG_FILE_NAME), ignored);
}
