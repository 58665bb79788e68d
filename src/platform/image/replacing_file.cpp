#include "platform/image/replacing_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  temporary += "." + std::to_string(::getpid()) + ".partial";
  return temporary;
}

}  // namespace

bool WriteReplacingFile(const std::filesystem::path& file,
                        const std::function<bool(std::FILE* out, std::string& reason)>& write, std::string& error) {
  const std::filesystem::path temporary = TemporaryNameBeside(file);
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  std::string reason;
  bool written = write(out, reason);
  if (written && (std::fflush(out) != 0 || std::ferror(out))) {
    reason = std::strerror(errno);
    written = false;
  }
  if (std::fclose(out) != 0 && written) {
    reason = std::strerror(errno);
    written = false;
  }
  std::error_code ec;
  if (written) {
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
      reason = ec.message();
      written = false;
    }
  }
  if (!written) {
    std::filesystem::remove(temporary, ec);
    error = "cannot write " + file.string() + ": " + reason;
  }
  return written;
}

}  // namespace platform
