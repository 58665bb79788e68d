/*
 * Replaces process-wide hooks and settings for the lifetime of one object. The handlers throw, so
 * a reader that fails unwinds to whoever catches DumpStopped.
 */
#include "dump/dump_surroundings.h"

#include <memory>
#include <string>

#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "data/broken_file.h"
#include "data/program_exit.h"
#include "runtime/char_code_types.h"
#include "runtime/error_report_host.h"

namespace {

// Error reports are dropped: the reporter is silent while no scene runs.
class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 0; }
};

}  // namespace

// The old settings are saved in the initialiser list, before the body or any reader changes them.
DumpSurroundings::DumpSurroundings()
    : charCodeBefore_(g_charCodeIndex), languageBefore_(g_systemLanguage), editorVersionBefore_(g_editorVersion) {
  InstallErrorReportHost(std::make_unique<SilentReportHost>());
  SetBrokenFileHandler([](const std::string&) { throw DumpStopped("the check byte does not match"); });
  SetProgramExitHook([](int code) { throw DumpStopped("the reader ended the program with code " + std::to_string(code)); });
  g_charCodeIndex = 1;
}

DumpSurroundings::~DumpSurroundings() {
  g_charCodeIndex = charCodeBefore_;
  g_systemLanguage = languageBefore_;
  g_editorVersion = editorVersionBefore_;
  // Empty handlers are installed here, not the earlier ones, so two of these objects must not
  // overlap in time.
  SetProgramExitHook({});
  SetBrokenFileHandler({});
  InstallErrorReportHost(nullptr);
}
