/*
 * Picks a dump routine by file name and returns its text, while keeping the readers' side effects
 * inside the call. For the length of one dump, handlers that throw stand in for renaming a broken
 * file or ending the program, and the throw is turned into a "damaged" result. The globals for
 * character code, system language and editor version are saved before anything is read and put
 * back at the end.
 */
#include "builder/data_dump.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "data/basic_settings.h"
#include "catalogue/system_language.h"
#include "data/broken_file.h"
#include "data/program_exit.h"
#include "runtime/char_code_types.h"
#include "runtime/error_report_host.h"

namespace {

// Thrown where the readers would rename a broken file or end the program.
struct DumpStopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Error reports are dropped: the reporter is silent while no scene runs.
class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 0; }
};

// Installs the quiet surroundings for one dump and takes them away again.
class QuietReading {
 public:
  QuietReading() {
    InstallErrorReportHost(std::make_unique<SilentReportHost>());
    SetBrokenFileHandler([](const std::string&) { throw DumpStopped("the check byte does not match"); });
    SetProgramExitHook([](int code) { throw DumpStopped("the reader ended the program with code " + std::to_string(code)); });
  }
  // Runs on every way out of the dump's scope, so the throwing handlers do not stay installed for
  // later code.
  ~QuietReading() {
    SetProgramExitHook({});
    SetBrokenFileHandler({});
    InstallErrorReportHost(nullptr);
  }
  // A copy's destructor would remove the handlers while the first object still counts on them.
  QuietReading(const QuietReading&) = delete;
  QuietReading& operator=(const QuietReading&) = delete;
};

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 can be in a plain char.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Sets the character-code type from a "Vizu.dat" near `path`.
void TakeCharCodeFromNearbySettings(const std::filesystem::path& path) {
  // Looks beside the file, in a BasicData folder below it, then in a BasicData folder next to its
  // own. For "Data/Maps/a.mps" the third candidate is "Data/BasicData/Vizu.dat".
  const std::filesystem::path folder = path.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / "Vizu.dat", folder / "BasicData" / "Vizu.dat", folder.parent_path() / "BasicData" / "Vizu.dat"}) {
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error)) continue;
    VizuBasicSettings settings;
    // The settings object itself is discarded; what matters is the global that loading sets. A
    // candidate that fails to load lets the next one be tried.
    if (settings.Load(candidate.string(), false)) return;
  }
}

// Expects a name already in lower case and matches it whole, so "mydatabase.dat" is not accepted.
bool IsDatabaseFileName(const std::string& lowerName) {
  for (const char* stem : {"database", "cdatabase", "sysdatabase"})
    for (const char* extension : {".dat", ".project"})
      if (lowerName == std::string(stem) + extension) return true;
  return false;
}

}  // namespace

DumpResult DumpDataFile(const std::string& path, int32_t charCodeIndex) {
  QuietReading quiet;
  const std::filesystem::path file(path);
  const std::string name = Lower(file.filename().string());
  const std::string extension = Lower(file.extension().string());
  // The readers set these as they would for the game; a dump leaves them.
  const int32_t charCodeBefore = g_charCodeIndex;
  const int32_t languageBefore = g_systemLanguage;
  const int32_t editorVersionBefore = g_editorVersion;
  // Starting from 1 keeps the result independent of earlier reads. An index of 0 or more then
  // overrides it, and a negative one asks for the nearby settings, unless the file is the settings
  // file itself.
  g_charCodeIndex = 1;
  if (charCodeIndex >= 0)
    g_charCodeIndex = charCodeIndex;
  else if (name != "vizu.dat")
    TakeCharCodeFromNearbySettings(file);

  DumpResult result;
  try {
    // Several kinds share the ".dat" extension, so those are told apart by their whole name;
    // ".common" and ".mps" files may have any name.
    if (name == "vizu.dat")
      result = DumpBasicSettings(path);
    else if (name == "commonevent.dat")
      result = DumpCommonEvents(path);
    else if (name == "tilesetdata.dat")
      result = DumpTileSets(path);
    else if (extension == ".common")
      result = DumpCommonImport(path);
    else if (IsDatabaseFileName(name))
      result = DumpDatabase(path);
    else if (extension == ".mps")
      result = DumpMap(path);
    else
      result = {false, "unknown kind of file: " + path + "\n"};
  } catch (const DumpStopped& stopped) {
    result = {false, "file: " + file.filename().string() + "\ndamaged: " + stopped.what() + "\n"};
  }
  // A stopped dump gets here too, since the catch above only replaces the result.
  g_charCodeIndex = charCodeBefore;
  g_systemLanguage = languageBefore;
  g_editorVersion = editorVersionBefore;
  return result;
}
