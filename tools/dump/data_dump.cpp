/*
 * Picks the reader for a game file by its lowercased name and returns that reader's text.
 * DumpDataFile prepares the surroundings and the character-code type first, because texts are
 * decoded while the file is read, and then hands over to DumpKnownKind.
 */
#include "dump/data_dump.h"

#include <algorithm>
#include <filesystem>

#include "dump/dump_surroundings.h"
#include "data/basic_settings.h"
#include "runtime/char_code_types.h"

namespace {

std::string Lower(std::string text) {
  // Taking `unsigned char` matters for non-ASCII names: std::tolower is undefined for negative
  // values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Sets the character-code type from a "Vizu.dat" near `path`.
void TakeCharCodeFromNearbySettings(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / "Vizu.dat", folder / "BasicData" / "Vizu.dat", folder.parent_path() / "BasicData" / "Vizu.dat"}) {
    // With an error code the check does not throw; a missing path just moves on to the next
    // candidate.
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error)) continue;
    VizuBasicSettings settings;
    // The first candidate that loads ends the search. For "Game/MapData/a.mps" the third one is
    // "Game/BasicData/Vizu.dat".
    if (settings.Load(candidate.string(), false)) return;
  }
}

// Expects a lowercased name and compares it whole, so "database.dat" matches but "mydatabase.dat"
// does not.
bool IsDatabaseFileName(const std::string& lowerName) {
  for (const char* stem : {"database", "cdatabase", "sysdatabase"})
    for (const char* extension : {".dat", ".project"})
      if (lowerName == std::string(stem) + extension) return true;
  return false;
}

}  // namespace

DumpResult DumpKnownKind(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string name = Lower(file.filename().string());
  const std::string extension = Lower(file.extension().string());
  try {
    if (name == "vizu.dat") return DumpBasicSettings(path);
    if (name == "commonevent.dat") return DumpCommonEvents(path);
    if (name == "tilesetdata.dat") return DumpTileSets(path);
    if (extension == ".common") return DumpCommonImport(path);
    if (IsDatabaseFileName(name)) return DumpDatabase(path);
    if (extension == ".mps") return DumpMap(path);
    if (extension == ".sav") return DumpSaveFile(path);
    return {false, "unknown kind of file: " + path + "\n"};
  } catch (const DumpStopped& stopped) {
    // Text the stopped dump had gathered is lost; the result holds just the file name and the
    // reason.
    return {false, "file: " + file.filename().string() + "\ndamaged: " + stopped.what() + "\n"};
  }
}

DumpResult DumpDataFile(const std::string& path, int32_t charCodeIndex) {
  // Has to live until the dump returns, so it is a local of this function.
  DumpSurroundings surroundings;
  const std::filesystem::path file(path);
  if (charCodeIndex >= 0)
    g_charCodeIndex = charCodeIndex;
  else if (Lower(file.filename().string()) != "vizu.dat")
    TakeCharCodeFromNearbySettings(file);
  return DumpKnownKind(path);
}
