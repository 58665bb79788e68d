#include "builder/game_writer.h"

#include "builder/basic_settings_writer.h"
#include "builder/common_events_writer.h"
#include "builder/map_writer.h"
#include "builder/tile_set_writer.h"
#include "data/common_events_file.h"

bool WriteGame(const GameDescription& game, const std::filesystem::path& gameFolder, const std::string& dataFolder) {
  const std::string data = (gameFolder / dataFolder).string();
  DataFileOptions storage = game.storage;
  storage.charCodeIndex = game.settings.charCodeType() <= 1 ? 1 : game.settings.charCodeType();
  bool written = WriteBytesToFile(data + "BasicData/Vizu.dat", WriteBasicSettingsFile(game.settings, storage));
  written &= WriteBytesToFile(data + COMMON_EVENTS_FILE_NAME, WriteCommonEventsFile(game.commonEvents, storage));
  written &= WriteBytesToFile(data + TILESET_FILE_NAME, WriteTileSetFile(game.tileSets, storage));
  for (const auto& [fileName, map] : game.maps) written &= WriteBytesToFile(data + fileName, WriteMapFile(map, storage));
  return written;
}
