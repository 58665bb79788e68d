#include "interpreter/game_file_copy.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "interpreter/game_path_check.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/file_writing.h"

namespace {

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

void CopyGameFile(const std::string& text) {
  const size_t arrows = text.find(">>");
  if (arrows == std::string::npos) {
    ReportError(true, "[Copy Error] Not found \">>\"", BuildErrorLocation(), "");
    return;
  }
  const std::string source = text.substr(0, arrows);
  const std::string destination = text.substr(arrows + 2);
  const std::optional<std::filesystem::path> from = ConfineGamePath(source);
  if (!from) return;
  const std::optional<std::filesystem::path> to = ConfineGamePath(destination);
  if (!to) return;
  const std::filesystem::path& target = *to;
  std::string bytes;
  if (ReadWholeFile(*from, bytes)) {
    WriteFileReplacing(target, bytes);
    return;
  }
  std::error_code error;
  const auto kind = std::filesystem::symlink_status(target, error).type();
  if (kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::symlink)
    std::filesystem::remove(target, error);
}

