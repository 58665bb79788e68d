#include "demo_game.h"

#include <vector>

#include "builder/database_writer.h"
#include "builder/game_writer.h"
#include "demo_sounds.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/map_data.h"
#include "data/tile_set.h"

namespace {

namespace fs = std::filesystem;

std::vector<CommonEvent> DemoCommonEvents() {
  CommonEvent greeting;
  greeting.number = 0;
  greeting.name = "Greeting";
  greeting.commands = {EventCommand{}};
  return {greeting};
}

std::vector<TileSet> DemoTileSets() {
  TileSet grass;
  grass.name = "Meadow";
  grass.imageNames[0] = "MapChip/meadow.png";
  grass.chipTags.assign(8, 0);
  grass.chipFlags.assign(8, 0);
  return {grass};
}

MapData DemoMap() {
  MapData map;
  map.header.name = "Meadow";
  map.header.tileSetNumber = 0;
  map.header.width = 20;
  map.header.height = 15;
  map.ResizeLayers();
  return map;
}

// The system database: the types the runtime reads by number. Types 1 to 3
// are the sound entries (file name, volume, tempo, loop); type 7 the start
// position (map, X and Y in tiles).
Vizu_Database DemoSystemDatabase() {
  Vizu_Database db;
  const std::vector<DbItemSpec> sound = {
      {"File", DB_KIND_TEXT, 0}, {"Volume", DB_KIND_NUMBER, 100}, {"Tempo", DB_KIND_NUMBER, 100}, {"Loop", DB_KIND_NUMBER, 0}};
  AddDatabaseType(db, "Maps", {{"File", DB_KIND_TEXT, 0}}, 1);
  db.types[0].entries[0].stringValues[0] = "MapData/Meadow.mps";
  AddDatabaseType(db, "BGM", sound, 2);
  AddDatabaseType(db, "BGS", sound, 1);
  AddDatabaseType(db, "SE", sound, 4);
  AddDemoSoundEntries(db);
  for (const char* name : {"Graphics", "Fonts", "Words"}) AddDatabaseType(db, name, {{"Text", DB_KIND_TEXT, 0}}, 1);
  AddDatabaseType(db, "Start", {{"Map", DB_KIND_NUMBER, 0}, {"X", DB_KIND_NUMBER, 10}, {"Y", DB_KIND_NUMBER, 7}}, 1);
  for (const char* name : {"Values", "Options", "Windows"}) AddDatabaseType(db, name, {{"Text", DB_KIND_TEXT, 0}}, 3);
  return db;
}

Vizu_Database DemoUserDatabase() {
  Vizu_Database db;
  AddDatabaseType(db, "Heroes", {{"Name", DB_KIND_TEXT, 0}, {"Level", DB_KIND_NUMBER, 1}}, 1);
  db.types[0].entries[0].stringValues[0] = "Ari";
  return db;
}

Vizu_Database DemoVariableDatabase() {
  Vizu_Database db;
  AddDatabaseType(db, "Progress", {{"Step", DB_KIND_NUMBER, 0}}, 1);
  return db;
}

}  // namespace

VizuBasicSettings DemoBasicSettings() {
  VizuBasicSettings settings;
  settings.textSettings[TEXT_TITLE] = DEMO_TITLE;
  settings.textSettings[TEXT_TITLE_ADDITION] = DEMO_TITLE_ADDITION;
  settings.byteSettings[BYTE_TILE_SIZE] = 32;
  settings.byteSettings[BYTE_FRAME_RATE] = 60;
  settings.byteSettings[3] = 0;  // no MIDI music
  settings.shortSettings[SHORT_SCREEN_WIDTH] = 640;
  settings.shortSettings[SHORT_SCREEN_HEIGHT] = 480;
  return settings;
}

GameDescription DemoGameDescription() {
  GameDescription game;
  game.settings = DemoBasicSettings();
  game.commonEvents = DemoCommonEvents();
  game.tileSets = DemoTileSets();
  game.maps["MapData/Meadow.mps"] = DemoMap();
  game.systemDb = DemoSystemDatabase();
  game.userDb = DemoUserDatabase();
  game.variableDb = DemoVariableDatabase();
  game.files = DemoSoundFiles();
  return game;
}

bool WriteDemoGame(const fs::path& folder, std::string& error) {
  if (WriteGame(DemoGameDescription(), folder)) return true;
  error = "cannot write the demo game into " + folder.string();
  return false;
}
