#include "demo_game.h"

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "builder/database_writer.h"
#include "builder/event_script.h"
#include "builder/game_writer.h"
#include "demo_message_frame.h"
#include "demo_characters.h"
#include "demo_music_and_dusk.h"
#include "demo_party.h"
#include "demo_photo.h"
#include "demo_presentation.h"
#include "demo_save_point.h"
#include "demo_second_map.h"
#include "demo_shop.h"
#include "demo_sign_scenario.h"
#include "demo_sounds.h"
#include "demo_strings.h"
#include "demo_text_windows.h"
#include "demo_title.h"
#include "demo_title_effects.h"
#include "demo_title_menu.h"
#include "demo_tools.h"
#include "demo_variables.h"
#include "demo_town.h"
#include "demo_town_images.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/map_data.h"
#include "data/tile_set.h"

namespace {

namespace fs = std::filesystem;

std::vector<CommonEvent> DemoCommonEvents() {
  CommonEvent greeting;
  greeting.number = DEMO_GREETING_EVENT;
  greeting.name = "Greeting";
  greeting.commands = {EventCommand{}};

  constexpr int32_t openingDone = DemoNormal(DEMO_OPENING_DONE_VARIABLE);
  CommonEvent opening;
  opening.number = DEMO_OPENING_EVENT;
  opening.name = "Opening";
  opening.trigger = COMMON_START_AUTO | (2 << 4);  // while the variable is 0
  opening.conditionVariable = openingDone;
  opening.compareValue = 0;
  opening.commands = DemoOpeningComputation();
  const std::vector<EventCommand> call = EventScript()
                         .Call(500'000 + DEMO_SETUP_EVENT, {DEMO_SETUP_NUMBERS[0], DEMO_SETUP_NUMBERS[1]},
                               {DEMO_SETUP_TEXT}, openingDone)
                         .Build();
  opening.commands.insert(opening.commands.end(), call.begin(), call.end());

  CommonEvent setup;
  setup.number = DEMO_SETUP_EVENT;
  setup.name = "Setup";
  setup.returnSlot = 0;
  setup.commands = EventScript().Build();

  CommonEvent ticker;
  ticker.number = DEMO_TICKER_EVENT;
  ticker.name = "Ticker";
  ticker.trigger = COMMON_START_PARALLEL;
  ticker.commands = EventScript().Loop().Wait(DEMO_TICKER_WAIT).LoopEnd().Build();
  return {greeting, opening, setup, ticker, DemoClockEvent()};
}

// The system database: the types the runtime reads by number. Type 0 the
// maps (demo_town.cpp); types 1 to 3
// are the sound entries (file name, volume, tempo, loop); type 7 the start
// position (map, X and Y in tiles).
Vizu_Database DemoSystemDatabase() {
  Vizu_Database db;
  const std::vector<DbItemSpec> sound = {
      {"File", DB_KIND_TEXT, 0}, {"Volume", DB_KIND_NUMBER, 100}, {"Tempo", DB_KIND_NUMBER, 100}, {"Loop", DB_KIND_NUMBER, 0}};
  AddDemoMapEntries(db);
  AddDatabaseType(db, "BGM", sound, 2);
  AddDatabaseType(db, "BGS", sound, 1);
  AddDatabaseType(db, "SE", sound, 4);
  AddDemoSoundEntries(db);
  for (const char* name : {"Graphics", "Fonts", "Words"}) AddDatabaseType(db, name, {{"Text", DB_KIND_TEXT, 0}}, 1);
  AddDatabaseType(db, "Start", {{"Map", DB_KIND_NUMBER, 0}, {"X", DB_KIND_NUMBER, 10}, {"Y", DB_KIND_NUMBER, 7}}, 1);
  for (const char* name : {"Values", "Options"}) AddDatabaseType(db, name, {{"Text", DB_KIND_TEXT, 0}}, 3);
  AddDemoWindowsType(db);
  AddDatabaseType(db, "Transitions", {{"Rule image", DB_KIND_TEXT, 0}}, 1);
  // Type 12: the text colours "\c[n]" picks, red, green and blue each;
  // colours 10 to 12 also draw the typing field (its text and cursor, the
  // ground of a word being converted and its underline): white, on the
  // journal's dark blue panel.
  const std::vector<std::array<int32_t, 3>> colours = {
      {255, 255, 255}, {255, 96, 96},   {96, 255, 96},   {96, 160, 255}, {255, 255, 96}, {255, 96, 255},
      {96, 255, 255},  {160, 160, 160}, {255, 160, 64},  {64, 64, 64},   {255, 255, 255}, {60, 80, 170},
      {255, 255, 255}, {255, 220, 150}, {180, 255, 180}, {0, 0, 0}};
  static_assert(DEMO_TEXT_COLOURS == 16);
  const int32_t colourType = AddDatabaseType(
      db, "Text colours", {{"Red", DB_KIND_NUMBER, 0}, {"Green", DB_KIND_NUMBER, 0}, {"Blue", DB_KIND_NUMBER, 0}},
      DEMO_TEXT_COLOURS);
  for (size_t i = 0; i < colours.size(); ++i) {
    std::vector<int32_t>& cells = db.types[static_cast<size_t>(colourType)].entries[i].intValues;
    cells.assign(colours[i].begin(), colours[i].end());
  }
  // Colour 13 is the colour of ruby text.
  db.typeDefs[static_cast<size_t>(colourType)].dataNames[DEMO_RUBY_COLOUR] = "Ruby";
  AddDatabaseType(db, "Effects", {{"Text", DB_KIND_TEXT, 0}}, 1);
  // Types 14 to 23 size the variable sets by their data counts: 100 normal
  // variables, a small first reserve set, the other reserve sets empty.
  AddDatabaseType(db, "Variables", {{"Name", DB_KIND_TEXT, 0}}, DEMO_NORMAL_VARIABLES);
  AddDatabaseType(db, "Reserve 1", {{"Name", DB_KIND_TEXT, 0}}, DEMO_RESERVE_VARIABLES);
  for (int32_t set = 2; set <= 9; ++set)
    AddDatabaseType(db, "Reserve " + std::to_string(set), {{"Name", DB_KIND_TEXT, 0}}, 0);
  return db;
}

// The text icons the demo's messages show: a coin, a heart, a key and a
// star (icon001.png to icon004.png), and a four-digit one (icon1000.png).
platform::FrameBuffer DemoIcon(int32_t number) {
  constexpr int SIZE = 24;
  platform::FrameBuffer icon(SIZE, SIZE, 0x00000000u);
  const auto inside = [number](double x, double y) {
    const double dx = x - 11.5, dy = y - 11.5;
    switch (number) {
      case 1: return dx * dx + dy * dy <= 100.0;                                            // coin
      case 2: {                                                                              // heart
        const double hx = dx / 10.0, hy = -dy / 10.0 + 0.2;
        const double a = hx * hx + hy * hy - 1.0;
        return a * a * a - hx * hx * hy * hy * hy <= 0.0;
      }
      case 3: return (dx + 5) * (dx + 5) + dy * dy <= 25.0 || (dx > -1 && dx < 10 && dy > -1.5 && dy < 1.5) ||
                     (dx > 6 && dx < 8 && dy >= 1.5 && dy < 5);                            // key
      case 4: {                                                                              // star
        const double angle = std::atan2(dy, dx), radius = std::sqrt(dx * dx + dy * dy);
        return radius <= 5.0 + 6.0 * std::pow(std::abs(std::cos(2.5 * angle)), 3.0);
      }
      default: return std::abs(dx) <= 10 && std::abs(dy) <= 10 && (std::abs(dx) >= 8 || std::abs(dy) >= 8);  // frame
    }
  };
  const uint32_t colour = number == 1 ? 0xFFE8C030u : number == 2 ? 0xFFE03050u : number == 3 ? 0xFFB0B0B8u
                          : number == 4 ? 0xFFF8E040u : 0xFF60A0F0u;
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x)
      if (inside(x, y)) icon.pixels[static_cast<size_t>(y * SIZE + x)] = colour;
  return icon;
}

Vizu_Database DemoUserDatabase() {
  Vizu_Database db;
  AddDatabaseType(db, "Heroes", {{"Name", DB_KIND_TEXT, 0}, {"Level", DB_KIND_NUMBER, 1}}, 1);
  db.types[0].entries[0].stringValues[0] = "Ari";
  // Named items with a price and a line of text, for messages to quote
  // through "\udb[1:n]" (the name) and "\udb[1:n:0]", "\udb[1:n:1]".
  const int32_t items = AddDatabaseType(db, "Items", {{"Price", DB_KIND_NUMBER, 0}, {"Note", DB_KIND_TEXT, 0}}, 3);
  const std::vector<std::tuple<const char*, int32_t, const char*>> goods = {
      {"Herb", 12, "Heals a little."}, {"Old Key", 0, "Opens the \\c[4]north gate\\c[0]."}, {"Star Gem", 500, "It glows."}};
  for (size_t i = 0; i < goods.size(); ++i) {
    db.typeDefs[static_cast<size_t>(items)].dataNames[i] = std::get<0>(goods[i]);
    db.types[static_cast<size_t>(items)].entries[i].intValues[0] = std::get<1>(goods[i]);
    db.types[static_cast<size_t>(items)].entries[i].stringValues.Set(0, std::get<2>(goods[i]));
  }
  return db;
}

Vizu_Database DemoVariableDatabase() {
  Vizu_Database db;
  AddDatabaseType(db, "Progress", {{"Step", DB_KIND_NUMBER, 0}, {"Quest", DB_KIND_TEXT, 0}}, 1);
  db.SetString(0, 0, 1, DEMO_FIRST_QUEST);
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
  settings.byteSettings[BYTE_MESSAGE_LANGUAGE] = 1;  // the runtime's own messages in English
  settings.shortSettings[SHORT_SCREEN_WIDTH] = 640;
  settings.shortSettings[SHORT_SCREEN_HEIGHT] = 480;
  // A current editor version: the newest rules of the version thresholds apply.
  settings.shortSettings[SHORT_EDITOR_VERSION] = DEMO_EDITOR_VERSION;
  return settings;
}

namespace {

GameDescription MakeDemoGameDescription() {
  GameDescription game;
  game.settings = DemoBasicSettings();
  game.commonEvents = DemoCommonEvents();
  game.tileSets = {DemoTownTileSet()};
  game.maps = DemoMaps();
  game.systemDb = DemoSystemDatabase();
  AddTitleEffectsData(game.systemDb);
  game.userDb = DemoUserDatabase();
  game.variableDb = DemoVariableDatabase();
  for (int32_t number : DEMO_ICON_NUMBERS) {
    const std::string digits = std::to_string(number);
    AddPngFile(game, "BasicData/icon" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits + ".png",
               DemoIcon(number).View());
  }
  AddDemoPictures(game);
  AddDemoTitle(game, DEMO_TOWN_FILE);
  AddDemoTalkers(game.maps.at(DEMO_TOWN_FILE));
  AddDemoParty(game);
  AddDemoPhotoEvent(game.commonEvents);
  AddDemoPhotographer(game.maps.at(DEMO_TOWN_FILE));
  AddDemoWindowImages(game);
  AddDemoMessageFrame(game);
  AddDemoSavePoint(game);
  AddDemoStrings(game);
  AddDemoTitleMenu(game);  // after the save point, whose slot list it shows
  AddDemoPresentation(game);  // after the title and the town's events
  AddDemoToolNames(game.systemDb);
  AddDemoDebugLogEvent(game);
  game.plainFiles.merge(DemoSoundFiles());
  AddDemoMusicAndDusk(game);
  AddDemoTownImages(game);
  AddDemoSecondMap(game);
  AddDemoSignScenario(game);
  AddDemoShopkeeper(game.maps.at(DEMO_TOWN_FILE));  // the other events keep their numbers
  GiveDemoFiguresWholeTiles(game);  // last: every figure is in place
  return game;
}

}  // namespace

GameDescription DemoGameDescription() {
  // Made once a process: its images and sounds are compressed and encoded
  // as they are made, which takes a second, and every run of a built game
  // starts from it.
  static const GameDescription description = MakeDemoGameDescription();
  return description;
}

bool WriteDemoGame(const fs::path& folder, std::string& error, bool scrambled) {
  GameDescription game = DemoGameDescription();
  if (scrambled) game.storage = ScrambledWith(11, 22, 33);
  if (WriteGame(game, folder)) return true;
  error = "cannot write the demo game into " + folder.string();
  return false;
}
