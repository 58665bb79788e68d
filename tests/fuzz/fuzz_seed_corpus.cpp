// fuzz_seed_corpus FOLDER: writes a seed corpus for each fuzz target into
// FOLDER/<target>/, small valid files of every variant the builder makes
// (plain and scrambled, UTF-8 and code page, every tileset version), so the
// fuzzers start from inside the formats instead of from nothing.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/basic_settings_writer.h"
#include "builder/common_events_writer.h"
#include "builder/database_writer.h"
#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "builder/map_writer.h"
#include "builder/save_file_writer.h"
#include "builder/tile_set_writer.h"
#include "data/archive/byte_order.h"
#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"
#include "data/common_events_file.h"
#include "data/save_cursor.h"
#include "interpreter/variable_store.h"
#include "picture/pictures.h"
#include "interpreter/variable_store_saves.h"
#include "save/save_snapshot.h"
#include "map/vizu_map.h"
#include "state/system_state.h"
#include "fuzz_seed_media.h"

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

// Commands for the event handlers' target in its input form: the code's
// index in the target's list, the int arguments, the strings, no route.
void PutEventHandlerSeeds(const std::filesystem::path& folder) {
  struct SeedCommand {
    uint8_t codeIndex;
    std::vector<int32_t> arguments;
    std::vector<std::string> strings;
  };
  const std::vector<std::vector<SeedCommand>> seeds = {
      {{0, {}, {"Hello \\v[0]"}}, {1, {2}, {"Yes", "No"}}},          // message with choices
      {{2, {2000000, 0x180}, {}}, {3, {1 << 28, 50}, {}}, {4, {0x1100, -1}, {}}},  // key input, simulate, lock
      {{5, {-1, 2, 3, 1, 0x21}, {}}, {5, {-2, 1, 1, 0, 1}, {}}},               // transfer, move
      {{7, {1, 1, 1, 3, 3, 5}, {}}, {7, {2, 0, 0, 9, 9, 16}, {}}},             // chips
      {{8, {1, 2}, {"a.png"}}, {8, {0x04}, {}}, {8, {0x74}, {}}},              // party
      {{9, {0x130, 3, -2}, {}}, {9, {0x201, 0, 0}, {}}, {9, {2}, {}}},             // scroll
      {{10, {3, 1'600'005, 0x17e}, {"http://h/?a=\\v[0]", "Got/", "b=1"}}, {10, {1, -4}, {"x", "../y"}}},  // download
      {{11, {16}, {"Made"}}, {11, {18}, {"Made>>Copy"}}, {11, {20}, {"w=>3,4,5/6,7"}},
       {11, {20}, {"RESET"}}, {11, {18}, {"../x>>y"}}},  // system operations
      {{15, {2000000, 0x1000, -2, 0}, {}}, {15, {2000000, 0x2032, 3, 4}, {}}, {15, {2000001, 0x3000, 18, 0}, {}},
       {16, {0x2000000, 0, 0, 0, 0, 0, 0}, {"a.ogg"}}, {16, {0x1000022, 0, 2000000}, {}},    // variable plus, sound
       {17, {0x64c800, 30}, {}}, {17, {0x1000000, 5, 200, 0, 100}, {}}, {18, {}, {}}},      // tone, flash, transition
      {{21, {3000000, 0x100, 0}, {"ab\ncd"}}, {21, {3000001, 0x301, 3000000}, {}},
       {21, {3000000, 0x900, 0}, {"a", "bb"}}, {21, {3000000, 0x600, 0, 1}, {"out/x.txt"}},
       {21, {3000002, 0x500, 0}, {"<<CUT_STRING_WIDTH_COUNT=3>>abcdef"}}},  // strings
      {{22, {1, 1, 0, 0x0000, 2000000}, {}}, {22, {1, -1, -1, 0x1000, 2000001}, {}},
       {23, {1, 0, 0, 0x1000, 5}, {"e/p.csv"}}, {23, {1, 0, 0, 0x0000, 5}, {"e/p.csv"}},
       {24, {1, 0, 0, 0, 2}, {}}, {24, {1, 1, 0, 0x1000, 1}, {}}, {24, {1, 5, 0, 0x2000, 0}, {}}},  // databases
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::vector<uint8_t> bytes;
    for (const SeedCommand& command : seeds[i]) {
      bytes.push_back(command.codeIndex);
      bytes.push_back(static_cast<uint8_t>(command.arguments.size()));
      for (int32_t value : command.arguments)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
      bytes.push_back(static_cast<uint8_t>(command.strings.size()));
      for (const std::string& text : command.strings) {
        bytes.push_back(static_cast<uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
      }
      bytes.push_back(0);
    }
    Put(folder, "event_handlers_fuzz", static_cast<int>(i), bytes);
  }
}

// CSV files for the import's target (first data, most lines, the file) and
// text files for the string command's read path.
void PutTextFileSeeds(const std::filesystem::path& folder) {
  const std::vector<std::string> csv = {
      std::string("\x02\x08") + "\"a\",\"b\",\r\n1,\"x\",2,\r\n3,\"y,\"\"z\",4,\r\n",
      std::string("\x00\x1F") + "\xEF\xBB\xBFhead\n5,\"multi\nline\",6\n7",
      std::string("\x0F\x01") + "h\n\x01\x02\x01,\x01\x09\x01,\n",
  };
  for (size_t i = 0; i < csv.size(); ++i) Put(folder, "csv_import_fuzz", static_cast<int>(i), {csv[i].begin(), csv[i].end()});
  const std::vector<std::string> texts = {"plain ascii\r\nline two", "\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC",
                                          "\x93\xFA\x96\x7B", std::string("ab\0cd", 5), "\x01\x02\x01\xFF\x80"};
  for (size_t i = 0; i < texts.size(); ++i)
    Put(folder, "text_file_read_fuzz", static_cast<int>(i), {texts[i].begin(), texts[i].end()});
}

// Texts the archive's stages code well and badly: repeats, one byte, all bytes.
std::vector<std::vector<uint8_t>> SampleContents() {
  std::vector<std::vector<uint8_t>> contents;
  const std::string text = "abcabcabcabc hello hello hello, a text that repeats itself, repeats itself";
  contents.emplace_back(text.begin(), text.end());
  contents.emplace_back(300, uint8_t{7});
  std::vector<uint8_t> every(512);
  for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<uint8_t>(i * 37 + i / 256);
  contents.push_back(every);
  contents.emplace_back(1, uint8_t{0});
  return contents;
}

// Archives in every form the fuzz target opens: its padding text "FuzzPad!"
// and no key text, keyed and not, table compressed and not, contents stored,
// LZ-coded and Huffman-coded (whole and at the ends), names in a code page.
void PutArchives(const std::filesystem::path& folder) {
  builder::ArchiveWriter writer;
  const auto contents = SampleContents();
  writer.AddFile("Map/first.dat", contents[0]);
  writer.AddFile("Map/second.dat", contents[1]);
  writer.AddFile("Picture/every.png", contents[2]);
  writer.AddFile("zero.txt", contents[3]);
  writer.AddFile("empty.txt", {});
  writer.AddFolder("Empty");
  std::vector<builder::ArchiveWriteOptions> variants;
  builder::ArchiveWriteOptions base;
  base.paddingText = "FuzzPad!";
  variants.push_back(base);
  builder::ArchiveWriteOptions plain = base;
  plain.keyed = false;
  plain.compressTable = false;
  plain.lz = false;
  variants.push_back(plain);
  builder::ArchiveWriteOptions huffman = base;
  huffman.huffman = true;
  variants.push_back(huffman);
  builder::ArchiveWriteOptions ends = base;
  ends.huffman = true;
  ends.lz = false;
  ends.huffmanExtent = 1;
  ends.codePage = 932;
  ends.variantWord = 3;
  variants.push_back(ends);
  int index = 0;
  for (const auto& options : variants) Put(folder, "archive_reader_fuzz", ++index, writer.Build(options));
}

// Stored runs in every coded form: the flags (bit 0 LZ, bit 1 Huffman), the
// Huffman extent, the file's size and the LZ stream's size, then the run.
void PutStoredRuns(const std::filesystem::path& folder) {
  int index = 0;
  const auto put = [&](int flags, uint8_t extent, size_t size, size_t lzSize, const std::vector<uint8_t>& run) {
    std::vector<uint8_t> input(10);
    input[0] = static_cast<uint8_t>(flags);
    input[1] = extent;
    archive::StoreLittleEndian(input.data() + 2, size, 4);
    archive::StoreLittleEndian(input.data() + 6, lzSize, 4);
    input.insert(input.end(), run.begin(), run.end());
    Put(folder, "stored_run_fuzz", ++index, input);
  };
  for (const auto& contents : SampleContents()) {
    const std::vector<uint8_t> lz = builder::EncodeArchiveLz(contents);
    put(1, archive::kHuffmanWhole, contents.size(), lz.size(), lz);
    put(2, archive::kHuffmanWhole, contents.size(), 0, builder::EncodeArchiveHuffman(contents));
    put(3, archive::kHuffmanWhole, contents.size(), lz.size(), builder::EncodeArchiveHuffman(lz));
    // Extent 0: the block codes nothing and the whole input follows it.
    std::vector<uint8_t> partial = builder::EncodeArchiveHuffman({});
    partial.insert(partial.end(), lz.begin(), lz.end());
    put(3, 0, contents.size(), lz.size(), partial);
  }
}

void PutStages(const std::filesystem::path& folder) {
  int index = 0;
  for (const auto& contents : SampleContents()) {
    ++index;
    Put(folder, "lz_decoder_fuzz", index, builder::EncodeArchiveLz(contents));
    Put(folder, "huffman_decoder_fuzz", index, builder::EncodeArchiveHuffman(contents));
  }
  PutStoredRuns(folder);
}

void PutListFiles(const std::filesystem::path& folder) {
  archive::ListFile list;
  Put(folder, "list_file_fuzz", 1, archive::EncodeListFile(list, 1));
  list.keySource = archive::ListKeySource::Installation;
  list.extension = ".pak";
  list.keyText = std::string(63, 'k');
  Put(folder, "list_file_fuzz", 2, archive::EncodeListFile(list, 200));
  list.keySource = archive::ListKeySource::ProgramFolder;
  list.extension = ".x";
  list.keyText = "key";
  Put(folder, "list_file_fuzz", 3, archive::EncodeListFile(list, 17));
  const std::vector<uint8_t> random(archive::kInstallationRandomBytes, uint8_t{9});
  Put(folder, "list_file_fuzz", 4, archive::EncodeInstallationFile(random, "OK", 5));
  Put(folder, "list_file_fuzz", 5, archive::EncodeInstallationFile(random, std::string(255, 't'), 250));
}

// Picture sections as a save writes them: an image, a text and a window
// picture with kept filters and a cut, read at version 142 snapshot and live.
void PutPictureSections(const std::filesystem::path& folder) {
  Vizu_PictureList list;
  list.pictures.resize(3);
  list.pictures[0].number = 1;
  list.pictures[0].fileName = "Picture/Title.png";
  list.pictures[0].filter->ops = {{3, 0, 0, 0, 0}, {1, 120, 50, 10, 0}};
  list.pictures[0].cut->enabled = 1;
  list.pictures[0].cut->width = 16;
  list.pictures[1].number = 2;
  list.pictures[1].isText = true;
  list.pictures[1].text->sourceText = "Hello";
  list.pictures[2].number = 300;
  list.pictures[2].isWindow = true;
  list.pictures[2].fileName = "<SQUARE>";
  g_saveCursor.StartWriting(false);
  list.WriteSave();
  for (const uint8_t mode : {0, 1}) {
    std::vector<uint8_t> bytes = {142 - 104, mode};
    bytes.insert(bytes.end(), g_saveCursor.buffer.begin(), g_saveCursor.buffer.end());
    Put(folder, "picture_save_fuzz", mode, bytes);
  }
}

// The map's save section of a small map with two events (one with a
// forced route and overlays, one erased), as versions 142 (first byte 11)
// and, for the code-page form, with bit 7 set; and panorama texts.
void PutMapSections(const std::filesystem::path& folder) {
  ResetMap();
  g_map.mapId = 0;
  g_map.mapData.header.width = 3;
  g_map.mapData.header.height = 2;
  g_map.mapData.ResizeLayers();
  g_map.tileFlags = {0, 15, 0x200};
  MapEvent record;
  record.id = 0;
  g_map.events.emplace_back(0, record);
  g_map.events.emplace_back(0, record);
  g_map.events[0].SetOverlayGraphicName("hat.png", 2);
  g_map.events[0].forcedRouteActive = 1;
  g_map.events[0].moveRoute.commands = {{1, {2}, "r"}};
  g_map.events[1].erased = 1;
  for (const int sentinel : {0, 1}) {
    g_system.systemValue127 = sentinel;
    g_saveCursor.StartWriting(false);
    g_saveCursor.WriteByte(11);
    g_map.WriteSave();
    Put(folder, "map_save_fuzz", sentinel, g_saveCursor.buffer);
  }
  g_system.systemValue127 = 0;
  ResetMap();
  // The player's section: a gathered party with a slide history, version
  // 142 (first byte 5) and 137 (first byte 1).
  Vizu_Player player;
  player.x = 4;
  player.GatherFollowers();
  player.PushStepHistory(6);
  player.slideHistoryA = {3, -2};
  player.slideHistoryB = {0, 5};
  player.followers[1].moveRoute.commands = {{29, {4}, ""}};
  for (const uint8_t first : {uint8_t{5}, uint8_t{1}}) {
    g_saveCursor.StartWriting(false);
    g_saveCursor.WriteByte(first);
    player.WriteSave();
    Put(folder, "player_save_fuzz", first, g_saveCursor.buffer);
  }
  const std::vector<std::string> panoramas = {"Sky.png", "Sky.png\r\n10\r\n\r\n3", "", "\n-4\n+2x\n 7\n9"};
  for (size_t i = 0; i < panoramas.size(); ++i)
    Put(folder, "panorama_text_fuzz", static_cast<int>(i), {panoramas[i].begin(), panoramas[i].end()});
  for (size_t i = 0; i < panoramas.size(); ++i)
    Put(folder, "plane_text_fuzz", static_cast<int>(i), {panoramas[i].begin(), panoramas[i].end()});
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
  // A bound byte, then a text, a search text, a replacement and strings.
  const std::vector<std::string> boundTexts = {
      "\x10" "aaaa\\s[0]\\s[0]\0a\0xyz\0long string value"s, "\x04漢字かな\0漢\0\x01\x02\x01\0"s,
      "\x00\\c[3]\\v[1]\\s[1]\0\\\0\\\\\0\0tail"s, "\x40\\s[\\v[2]]\\udb[1:2:3]\0\0\0a\0bb\0ccc"s};
  for (size_t i = 0; i < boundTexts.size(); ++i)
    Put(folder, "string_bound_fuzz", static_cast<int>(i), {boundTexts[i].begin(), boundTexts[i].end()});
  // Processed text for the layout target: a settings byte, then tokens
  // (colour, size, ruby, icon, image, pause, wait) and text, one cut short.
  const std::vector<std::string> layoutTexts = {
      std::string("\x04" "ab" "\x01\x06\x02\x0e\x0e\x10\x01" "cd\n" "\x01\x02\x09" "漢字,かんじ]e"),
      std::string("\x05" "\x01\x05\x16\x0e\x0e\x0f" "\x01\x02\x17" "<CUT/X0-32/Y0-32>face.png]" "\x01\x02\x0e" "Z"),
      std::string("\x0a" "\x01\x02\x0f" "\x01\x02\x10" " x" "\x01\x06\x02\x0e")};
  for (size_t i = 0; i < layoutTexts.size(); ++i)
    Put(folder, "text_layout_fuzz", static_cast<int>(i), {layoutTexts[i].begin(), layoutTexts[i].end()});
  PutMapSections(folder);
  PutArchives(folder);
  PutStages(folder);
  PutListFiles(folder);
  // The variable store's record as a save writes it, read as version 142
  // with UTF-8 texts (the target's first byte 5).
  ResizeCommonEventVector(3);
  Vizu_Variables store;
  store.variableSets.assign(2, std::vector<int32_t>(5, 7));
  g_saveCursor.StartWriting(false);
  g_saveCursor.WriteByte(5);
  if (store.WriteSave()) Put(folder, "variable_record_fuzz", 1, g_saveCursor.buffer);
  // Save files of the game "Fuzz": plain and seeded, with a variable
  // database of one type, without the UTF-8 mark, with a replay record and
  // with bytes after the end.
  {
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    InstallSaveSectionCalls(std::move(calls));
    Vizu_SaveSnapshot snapshot;
    AddDatabaseType(snapshot.VariableDb(), "t", {{"n", DB_KIND_NUMBER, 3}, {"s", DB_KIND_TEXT, 0}}, 2);
    snapshot.SetNumber(9000024, 1);
    SaveFileShape shape;
    shape.title = "Fuzz";
    shape.sections = SaveSectionsOf(snapshot);
    Put(folder, "save_file_fuzz", 1, WriteSaveFrame(shape));
    shape.seeds = {3, 0, 200};
    Put(folder, "save_file_fuzz", 2, WriteSaveFrame(shape));
    shape.utf8 = false;
    shape.withReplay = true;
    shape.replay = {{250, 12345}, {3, 0x11}, {240, 0}};
    Put(folder, "save_file_fuzz", 3, WriteSaveFrame(shape));
    shape.tail.assign(150, 0x55);
    shape.version = 120;
    Put(folder, "save_file_fuzz", 4, WriteSaveFrame(shape));
    InstallSaveSectionCalls({});
  }
  // Picture names with their show parameters (five numbers, then the name):
  // a file, a cut form and the name forms that open no file.
  const std::vector<std::pair<std::vector<int32_t>, std::string>> pictureShows = {
      {{1, 1, 0, 0, 0}, "Picture/Title.png"}, {{4, 2, 3, 5, 10}, "Picture/Sprites.png"},
      {{1, 1, 0, 0, 0}, "<SQUARE>"}, {{1, 1, 0, 0, 0}, "<SCREENSHOT0>"}, {{2, 2, 1, 9, 30}, "intro.ogv"}};
  for (size_t i = 0; i < pictureShows.size(); ++i) {
    std::vector<uint8_t> bytes;
    for (int32_t number : pictureShows[i].first) {
      const auto* raw = reinterpret_cast<const uint8_t*>(&number);
      bytes.insert(bytes.end(), raw, raw + sizeof number);
    }
    bytes.insert(bytes.end(), pictureShows[i].second.begin(), pictureShows[i].second.end());
    Put(folder, "picture_name_fuzz", static_cast<int>(i), bytes);
  }
  // URLs and POST texts of the download command.
  const std::vector<std::string> downloadTexts = {
      "http://localhost:8080/news/today.txt?from=a/b", "https://host/dir/", "http://host",
      "<<CONTENT>>application/json\r\nX: 1<<CONTENT_END>>{\"a\":1}", "a=1&b=2"};
  for (size_t i = 0; i < downloadTexts.size(); ++i)
    Put(folder, "download_names_fuzz", static_cast<int>(i), {downloadTexts[i].begin(), downloadTexts[i].end()});
  PutPictureSections(folder);
  PutEventHandlerSeeds(folder);
  // Texts of the map-setting operation.
  const std::vector<std::string> mapSettingTexts = {"RESET", "water=>3,4,5/6,7", "w=>3,4/6,7", "no arrow", "=>"};
  for (size_t i = 0; i < mapSettingTexts.size(); ++i)
    Put(folder, "map_setting_parse_fuzz", static_cast<int>(i), {mapSettingTexts[i].begin(), mapSettingTexts[i].end()});
  PutTextFileSeeds(folder);
  PutOutsideFileSeeds(folder);
  return 0;
}
