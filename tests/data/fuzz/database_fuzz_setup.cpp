#include "database_fuzz_setup.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "data/broken_file.h"
#include "data/database.h"
#include "data/program_exit.h"
#include "runtime/error_report_host.h"

namespace database_fuzzing {

namespace {

struct ReaderStopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reports are dropped: the reporter is silent while no scene runs.
class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 0; }
};

}  // namespace

void SetUpQuietReading() {
  static bool done = false;
  if (done) return;
  done = true;
  InstallErrorReportHost(std::make_unique<SilentReportHost>());
  SetBrokenFileHandler([](const std::string&) { throw ReaderStopped("check"); });
  SetProgramExitHook([](int) { throw ReaderStopped("exit"); });
}

void RunReader(const std::function<void()>& read) {
  try {
    read();
  } catch (const ReaderStopped&) {
  }
}

void ReadEveryCell(const Vizu_Database& db) {
  const int32_t types = static_cast<int32_t>(db.types.size());
  for (int32_t type = -1; type <= types; ++type) {
    (void)db.GetTypeName(type);
    const int32_t entries = db.GetDataCount(type);
    const int32_t items = db.GetItemCount(type);
    for (int32_t data = -1; data <= entries; ++data) {
      (void)db.GetDataName(type, data);
      for (int32_t item = -1; item <= items; ++item) {
        (void)db.GetInt(type, data, item);
        (void)db.GetString(type, data, item);
      }
    }
    for (int32_t item = -1; item <= items; ++item) (void)db.GetItemName(type, item);
  }
}

}  // namespace database_fuzzing
