/*
 * Writes each fuzz input to a file in a folder of its own process. The first PutInput call makes
 * the folder and installs the report host and both throwing hooks. A target therefore calls it
 * before the reader it tests.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/broken_file.h"
#include "data/program_exit.h"
#include "runtime/error_report_host.h"

namespace fuzzing {

namespace {

class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 0; }
};

const std::filesystem::path& InputFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("vizu_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    // The folder goes when the target ends (libFuzzer ends its runs through exit).
    std::atexit([] {
      // With an error code, a failed removal can't throw out of the exit handler, which would
      // terminate the process.
      std::error_code ignored;
      std::filesystem::remove_all(InputFolder(), ignored);
    });
    InstallErrorReportHost(std::make_unique<SilentReportHost>());
    SetBrokenFileHandler([](const std::string&) { throw ReaderStopped{}; });
    SetProgramExitHook([](int) { throw ReaderStopped{}; });
    return path;
  }();
  return folder;
}

}  // namespace

std::string PutInput(const uint8_t* data, size_t size, const std::string& fileName) {
  const std::filesystem::path path = InputFolder() / fileName;
  // Runs reuse the name, so truncation drops a longer earlier input's tail. The stream closes
  // before the caller gets the path.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

}  // namespace fuzzing
