/*
 * Lays out a described game as files, building the bytes of each kind with its own writer under
 * the same storage options. The results are gathered in one flag, so a failed write does not stop
 * the later ones.
 */
#include "builder/game_writer.h"

#include "builder/basic_settings_writer.h"
#include "builder/common_events_writer.h"
#include "builder/database_writer.h"
#include "builder/map_writer.h"
#include "builder/tile_set_writer.h"
#include "data/common_events_file.h"
#include "data/database_files.h"

bool WriteGame(const GameDescription& game, const std::filesystem::path& gameFolder, const std::string& dataFolder) {
  // The paths below are joined as strings, so dataFolder must end in a separator, as "Data/" does.
  const std::string data = (gameFolder / dataFolder).string();
  DataFileOptions storage = game.storage;
  // Replaces whatever index the description's storage held: types 0 and 1 both give 1, while 2
  // stays 2.
  storage.charCodeIndex = game.settings.charCodeType() <= 1 ? 1 : game.settings.charCodeType();
  bool written = WriteBytesToFile(data + "BasicData/Vizu.dat", WriteBasicSettingsFile(game.settings, storage));
  written &= WriteBytesToFile(data + COMMON_EVENTS_FILE_NAME, WriteCommonEventsFile(game.commonEvents, storage));
  written &= WriteBytesToFile(data + TILESET_FILE_NAME, WriteTileSetFile(game.tileSets, storage));
  for (const auto& [fileName, map] : game.maps) written &= WriteBytesToFile(data + fileName, WriteMapFile(map, storage));
  for (const auto& [fileName, bytes] : game.files) written &= WriteBytesToFile(data + fileName, bytes);
  // The pairs hold pointers, so no database is copied into the list.
  for (const auto& [name, db] : {std::pair{USER_DB_NAME, &game.userDb}, std::pair{SYSTEM_DB_NAME, &game.systemDb},
                                 std::pair{VARIABLE_DB_NAME, &game.variableDb}}) {
    const DatabaseFiles files = WriteDatabaseFiles(*db, storage);
    written &= WriteBytesToFile(data + name + DB_TYPE_DATA_EXTENSION, files.dat);
    written &= WriteBytesToFile(data + name + DB_TYPE_DEF_EXTENSION, files.project);
  }
  return written;
}
