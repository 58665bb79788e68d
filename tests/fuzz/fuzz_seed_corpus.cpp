// fuzz_seed_corpus FOLDER: writes a seed corpus for each fuzz target into
// FOLDER/<target>/, small valid files of every variant the builder makes
// (plain and scrambled, UTF-8 and code page, every tileset version), so the
// fuzzers start from inside the formats instead of from nothing.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "builder/basic_settings_writer.h"
#include "builder/common_events_writer.h"
#include "builder/database_writer.h"
#include "builder/map_writer.h"
#include "builder/tile_set_writer.h"
#include "data/save_cursor.h"

namespace {

std::vector<DataFileOptions> Storages() {
  DataFileOptions plainAnsi;
  plainAnsi.utf8 = false;
  return {DataFileOptions{}, plainAnsi, ScrambledWith(1, 2, 3), ScrambledWith(0, 9, 0, false)};
}

CommonEvent SampleEvent() {
  CommonEvent event;
  event.name = "e";
  EventCommand command;
  command.arguments = {101, 1, 2};
  command.strings = {"text"};
  command.route = {MoveRoute{}};
  command.route[0].commands = {{1, {2}, "r"}};
  event.commands = {command, EventCommand{}};
  return event;
}

void Put(const std::filesystem::path& folder, const std::string& target, int index, const std::vector<uint8_t>& bytes) {
  WriteBytesToFile((folder / target / ("seed" + std::to_string(index))).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seed_corpus FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  int index = 0;
  for (const DataFileOptions& storage : Storages()) {
    ++index;
    Put(folder, "basic_settings_fuzz", index, WriteBasicSettingsFile(VizuBasicSettings{}, storage));
    Put(folder, "common_events_fuzz", index, WriteCommonEventsFile({SampleEvent(), SampleEvent()}, storage));
    MapData map;
    map.header.width = 2;
    map.header.height = 2;
    map.ResizeLayers();
    MapEvent event;
    event.pages[0].commands = SampleEvent().commands;
    map.events = {event};
    Put(folder, "map_fuzz", index, WriteMapFile(map, storage));
    for (int32_t version = 1; version <= 4; ++version) {
      TileSet set;
      set.chipTags.assign(20, 1);
      set.chipFlags.assign(20, 0x10);
      TileSetFileShape shape;
      shape.version = version;
      Put(folder, "tile_sets_fuzz", index * 10 + version, WriteTileSetFile({set}, storage, shape));
    }
  }
  for (const DataFileOptions& storage : Storages()) {
    ++index;
    Vizu_Database db;
    AddDatabaseType(db, "t", {{"n", DB_KIND_NUMBER, 3}, {"s", DB_KIND_TEXT, 0}}, 2);
    db.types[0].entries[1].stringValues.Set(0, "text");
    for (const uint8_t version : {DB_VERSION_OLDEST, DB_VERSION_DEFAULT}) {
      DatabaseFileShape shape;
      shape.versionByte = version;
      const DatabaseFiles files = WriteDatabaseFiles(db, storage, shape);
      Put(folder, "database_dat_fuzz", index * 10 + version % 2, files.dat);
      std::vector<uint8_t> project = files.project;
      project.insert(project.begin(), static_cast<uint8_t>((version == DB_VERSION_OLDEST ? 1 : 0) | (storage.utf8 ? 2 : 0)));
      Put(folder, "database_project_fuzz", index * 10 + version % 2, project);
    }
    g_saveCursor.StartWriting(false);
    g_saveCursor.WriteByte(storage.utf8 ? 1 : 0);
    db.WriteToSave();
    Put(folder, "database_save_fuzz", index, g_saveCursor.buffer);
  }
  Put(folder, "common_import_fuzz", 1, WriteCommonImportFile({SampleEvent()}, true));
  Put(folder, "common_import_fuzz", 2, WriteCommonImportFile({SampleEvent()}, false));
  g_saveCursor.StartWriting(false);
  SaveCursorSink sink(g_saveCursor);
  for (const EventCommand& command : SampleEvent().commands) command.Write(sink);
  Put(folder, "save_route_fuzz", 1, g_saveCursor.buffer);
  using namespace std::string_literals;
  // Texts with escape codes and tokens; after a zero byte, the strings the
  // fake variable store answers with.
  const std::vector<std::string> escapeTexts = {
      "\\c[300]\\E<C>\\v[\\v[3]]\\f[\\v[3]]", "\\udb[3:4:5]\0\\c[2]\0Herb"s,
      "\\\\v[1]\\x\\cat\\", "\\f[1]\\sp[0]\\space[-2000]\\mx[-5]\\c[10000]\\i[5",
      "@12\nHello\r\n\\self[2]\\cself[5]\\sys[3]\\sysS[1]\\pic[2]", "\\udb[3\\font[4]\\-[200]\\v[[5]\\v0[5]",
      "A\x01\x16\x0E\x0F\x10\x01\x03\x0E\x26\x01x\x01\x02\x01\x01\x05\x16\x0E\x0E\x0E"s,
      "icon003.png\r\nicon0007.png\n\nicon-12.png"};
  for (size_t i = 0; i < escapeTexts.size(); ++i)
    Put(folder, "escape_text_fuzz", static_cast<int>(i), {escapeTexts[i].begin(), escapeTexts[i].end()});
  return 0;
}
