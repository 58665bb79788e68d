// The dump of a save file: its header, title and version, the length of
// the body and of each section, as the runtime's pure save reader finds
// them. The sections are read against the variable database of the game
// the save lies in (its "Data" folder is looked for beside the save's
// folder and above it). Without one, a save in the current form is read
// all the same (its variable database carries its own counts and is
// stepped over); of an older one only the frame is shown, and its end is
// checked: a closing marker whose check byte matches the body.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "data/data_scramble.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data/save_cursor.h"
#include "dump/data_dump.h"
#include "dump/dump_surroundings.h"
#include "interpreter/variable_store_saves.h"
#include "runtime/game_folders.h"
#include "save/save_format.h"
#include "save/save_reader.h"
#include "save/save_snapshot.h"

namespace {

// The game's data folder near the save, or empty.
std::string FindDataFolder(const std::filesystem::path& save) {
  std::error_code error;
  for (std::filesystem::path folder = std::filesystem::absolute(save, error).parent_path();
       !folder.empty() && folder != folder.parent_path(); folder = folder.parent_path()) {
    const std::filesystem::path data = folder / "Data";
    if (std::filesystem::exists(data / (std::string(VARIABLE_DB_NAME) + ".project"), error))
      return data.string() + "/";
  }
  return {};
}

std::string Hex(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Puts the data folder and the section calls back when the dump is over.
class SaveDumpSurroundings {
 public:
  explicit SaveDumpSurroundings(const std::string& dataFolder) : dataFolderBefore_(g_dataFolder) {
    g_dataFolder = dataFolder;
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    AddOwnedSectionCalls(calls);
    InstallSaveSectionCalls(std::move(calls));
  }
  ~SaveDumpSurroundings() {
    InstallSaveSectionCalls({});
    g_dataFolder = dataFolderBefore_;
    ResetSaveState();
  }
  SaveDumpSurroundings(const SaveDumpSurroundings&) = delete;
  SaveDumpSurroundings& operator=(const SaveDumpSurroundings&) = delete;

 private:
  std::string dataFolderBefore_;
};

// What is wrong with a save that was not read whole, and where: the
// section that failed (by its name and the byte it starts at), or what
// follows the sections.
std::string DamageText(const SaveReadResult& read, size_t fileSize) {
  const std::string sizeText = " (the file has " + std::to_string(fileSize) + " bytes)";
  switch (read.outcome) {
    case SaveReadOutcome::BadMarker:
      return "the closing marker after the sections is not 0x19";
    case SaveReadOutcome::CheckMismatch:
      return "the check byte does not match the body: it was changed or damaged after it was written";
    case SaveReadOutcome::NewerVersion:
      return "its version " + std::to_string(read.version) + " is newer than this program reads (up to " +
             std::to_string(SAVE_VERSION) + ")";
    case SaveReadOutcome::Damaged:
      break;
    default:
      return SaveReadOutcomeName(read.outcome);
  }
  int32_t start = read.sectionsStart;
  for (size_t section = 0; section < SAVE_SECTION_COUNT; ++section) {
    if (read.sectionEnds[section] == 0) {
      const std::string where = "the " + std::string(SAVE_SECTION_NAMES[section]) + " section, from byte " +
                                std::to_string(start);
      return read.ranPastEnd ? "cut short: the file ends within " + where + sizeText
                             : where + ", holds a value out of range";
    }
    start = read.sectionEnds[section];
  }
  const size_t after = fileSize - static_cast<size_t>(start);
  if (after == 0) return "cut short: the file ends before its closing marker, at byte " + std::to_string(start);
  return std::to_string(after) + " bytes (the closing marker and what follows it) come after the sections, from byte " +
         std::to_string(start) + ": more than the " + std::to_string(SAVE_TAIL_ALLOWANCE) + " a save may hold there";
}


// A save's end as it can be told without the game's data: a closing marker
// within the bytes a save may hold after its sections, whose check byte
// matches the body up to it (any marker when the save was written without
// seeds, which leave the check byte unchecked). `plain` is the file with
// its body unscrambled.
bool EndsWhole(const std::vector<uint8_t>& plain) {
  const bool seeded =
      plain[SAVE_SEED_A_OFFSET] != 0 || plain[SAVE_SEED_B_OFFSET] != 0 || plain[SAVE_SEED_C_OFFSET] != 0;
  const size_t size = plain.size();
  const size_t first = size > static_cast<size_t>(SAVE_TAIL_ALLOWANCE) + 1 + SAVE_HEADER_SIZE
                           ? size - SAVE_TAIL_ALLOWANCE - 1
                           : static_cast<size_t>(SAVE_HEADER_SIZE) + 1;
  for (size_t marker = first; marker < size; ++marker) {
    if (plain[marker] != SAVE_MARKER) continue;
    if (!seeded || DataByteSum(plain, SAVE_HEADER_SIZE, static_cast<int64_t>(marker) + 1) == plain[SAVE_CHECK_OFFSET])
      return true;
  }
  return false;
}

}  // namespace

DumpResult DumpSaveFile(const std::string& path) {
  std::ostringstream out;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  out << "save file: " << std::filesystem::path(path).filename().string() << ", " << file.size() << " bytes\n";
  if (file.size() < static_cast<size_t>(SAVE_SHORTEST_FILE)) return {false, out.str() + "damaged: shorter than 21 bytes\n"};
  out << "header: seeds " << Hex(file[SAVE_SEED_A_OFFSET]) << " " << Hex(file[SAVE_SEED_B_OFFSET]) << " "
      << Hex(file[SAVE_SEED_C_OFFSET]) << ", check byte " << Hex(file[SAVE_CHECK_OFFSET]) << ", texts "
      << (file[SAVE_UTF8_OFFSET] == SAVE_UTF8_MARK ? "UTF-8" : "in the game's code page") << "\n";
  out << "body: " << file.size() - SAVE_HEADER_SIZE << " bytes\n";

  std::vector<uint8_t> head = file;
  const SaveReadResult frame = ReadSaveHead(head);
  if (frame.outcome == SaveReadOutcome::BadMarker)
    return {false, out.str() + "damaged: the opening marker after the header is not 0x19\n"};
  if (frame.outcome != SaveReadOutcome::Ok) {
    return {false, out.str() + "damaged: " +
                       (frame.ranPastEnd ? "cut short: the file ends within its title or version" + std::string()
                                         : "the title's length is out of range") +
                       " (the file has " + std::to_string(file.size()) + " bytes)\n"};
  }
  out << "title: \"" << frame.title << "\"\n";
  out << "version: " << frame.version << "\n";

  const std::string dataFolder = FindDataFolder(path);
  // The form of the save the head just read (its texts and version).
  const bool currentForm = Vizu_Database::CanSkipSaveSection();
  if (dataFolder.empty() && !currentForm) {
    if (!EndsWhole(head))
      return {false, out.str() + "damaged: cut short or changed: no closing marker whose check byte matches the body "
                                 "ends it (its sections were not read: no game data near the file)\n"};
    return {true, out.str() + "sections: not read (no game data near the file)\n"};
  }
  SaveDumpSurroundings surroundings(dataFolder);
  // The save's own title stands for the game's: a dump shows any game's save.
  // Without the game's data, the sections that would be checked against it
  // are stepped over (a save in the current form gives their counts).
  std::vector<uint8_t> body = file;
  Vizu_SaveSnapshot scratch;
  SaveReadResult read;
  try {
    read = ReadSaveFile(body, frame.title, scratch,
                        dataFolder.empty() ? SaveReadDepth::KeepSectionsAsBytes : SaveReadDepth::Whole);
  } catch (const DumpStopped& stopped) {
    return {false, out.str() + "damaged: " + stopped.what() + "\n"};
  }
  if (read.outcome != SaveReadOutcome::Ok) return {false, out.str() + "damaged: " + DamageText(read, file.size()) + "\n"};
  int32_t start = read.sectionsStart;
  for (size_t section = 0; section < SAVE_SECTION_COUNT; ++section) {
    out << "section " << SAVE_SECTION_NAMES[section] << ": " << read.sectionEnds[section] - start << " bytes\n";
    start = read.sectionEnds[section];
  }
  out << "after the closing marker: " << file.size() - static_cast<size_t>(read.end) << " bytes\n";
  return {true, out.str()};
}
