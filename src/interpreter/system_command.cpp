// The system-operations command: restart the program, create a folder, save
// the screen as a JPEG picture, copy a file, and fill or empty the
// map-setting table of the tile drawing. Every path stays inside the game
// folder: a game may work in its own folder, never copy the user's files into
// it nor write outside it.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "interpreter/command_operands.h"
#include "interpreter/game_file_copy.h"
#include "interpreter/game_path_check.h"
#include "interpreter/map_setting_parser.h"
#include "interpreter/services/program_services.h"
#include "interpreter/services/text_services.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/files/confined_writes.h"
#include "platform/image/jpeg_writer.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

enum SystemOperation : int32_t {
  RESTART = 14,
  CREATE_FOLDER = 16,
  SAVE_SCREEN = 17,
  COPY_FILE = 18,
  NOTHING = 19,
  MAP_SETTING = 20,
};

constexpr int SCREEN_JPEG_QUALITY = 95;
// Entries past this are not stored: a damaged or hostile number must not
// make the table take all the memory there is.
constexpr int32_t MAP_SETTING_ENTRY_LIMIT = 100'000;

// One folder (not its parents); one that exists or cannot be made is passed over.
void CreateFolder(const std::string& path) {
  if (const std::optional<platform::WritePlace> folder = ConfineGamePlace(path)) platform::MakeFolderAt(*folder);
}

// The screen from (0, 0) to the game's screen size, as a JPEG file.
void SaveScreen(const std::string& name) {
  const std::optional<platform::WritePlace> file = ConfineGamePlace(name);
  if (!file || !file->Ready() || !platform::HasKit()) return;
  platform::FrameView screen = platform::TheKit().renderer().Screen();
  screen.width = std::min(screen.width, static_cast<int>(g_screenWidth));
  screen.height = std::min(screen.height, static_cast<int>(g_screenHeight));
  std::string ignored;
  platform::SaveJpegIn(screen, file->fd(), file->name, SCREEN_JPEG_QUALITY, ignored, platform::JpegChroma::Half2x1);
}

void ApplyMapSetting(const std::string& text) {
  MapSettingTable& table = g_system.mapSettings;
  const MapSettingCommand command = ParseMapSetting(text);
  switch (command.action) {
    case MapSettingAction::Reset:
      table = MapSettingTable{};
      return;
    case MapSettingAction::MissingArrow:
      ReportError(true, "[MapSetting Error] Not found \"=>\"", BuildErrorLocation(), "");
      return;
    case MapSettingAction::Store:
      break;
  }
  const MapSettingEntry& entry = command.entry;
  if (entry.n <= 0 || entry.n >= MAP_SETTING_ENTRY_LIMIT) return;
  const size_t index = static_cast<size_t>(entry.n) + 1;
  if (index >= table.names.size()) {
    // The lists grow together (one entry past the one stored, as the table
    // has always been kept).
    const size_t size = std::max(index + 1, table.names.size());
    table.names.resize(size);
    table.offsetX.resize(size);
    table.offsetY.resize(size);
    table.frames.resize(size, 1);
    table.waits.resize(size, 1);
  }
  table.names[index] = entry.name;
  table.offsetX[index] = entry.a;
  table.offsetY[index] = entry.b;
  table.frames[index] = std::max(1, entry.c);
  table.waits[index] = std::max(1, entry.d);
  g_runState.tilesetRefresh = 1;
}

}  // namespace

uint8_t Vizu_Interpreter::CommandSystem() {
  const EventCommand* current = currentCommand();
  if (!current) return 1;
  const EventCommand command = *current;
  const int32_t operation = ArgumentOr0(command, 1);
  const std::string& raw = StringOrEmpty(command, 0);
  // The folder operation takes its text as written; the others expand it.
  const std::string text = operation == CREATE_FOLDER
                               ? raw
                               : TheTextServices().ExpandEscapeCodes(raw, eventId, commonEventNumber, mapNumber, false);
  switch (operation) {
    case RESTART:
      TheProgramServices().CloseDebugWindow();
      TheProgramServices().Restart();
      break;
    case CREATE_FOLDER:
      CreateFolder(text);
      break;
    case SAVE_SCREEN:
      SaveScreen(text);
      break;
    case COPY_FILE:
      CopyGameFile(text);
      break;
    case MAP_SETTING:
      ApplyMapSetting(text);
      break;
    case NOTHING:
    default:
      break;
  }
  return 1;
}
