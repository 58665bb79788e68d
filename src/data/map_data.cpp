/*
 * Reads a map file through the shared cursor g_fileCursor into a MapData, and works out page
 * conditions and chip numbers from such data. Load builds the path, LoadFile guards against
 * running out of memory, and ReadWholeMap takes the header, the layers and the events in file
 * order, each event reading its own pages. Counts and sizes from the file are held against the
 * bytes left before a list is sized by them. Once the file is loaded, success, damage and lack of
 * memory each release the cursor.
 */
#include "data/map_data.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/catalog_format.h"
#include "data/condition_compare.h"
#include "data/data_file_header.h"
#include "data/data_host.h"
#include "data/data_message_box.h"
#include "data/data_paths.h"
#include "data/file_cursor.h"
#include "data/record_list.h"
#include "platform/system/memory_refusal.h"
#include "runtime/error_reporter.h"

namespace {

// The least bytes an event and a page take, for counts read from the file.
constexpr int64_t MIN_EVENT_BYTES = 30;
constexpr int64_t MIN_PAGE_BYTES = 60;

// Byte lists of events and pages: an int32 length and the bytes.
bool ReadByteList(std::vector<uint8_t>& list) {
  FileCursor& cursor = g_fileCursor;
  const int32_t length = cursor.ReadInt32();
  // Checked before the resize, so a damaged length cannot ask for more memory than the file has
  // bytes.
  if (!cursor.CanRead(length, 1)) return false;
  list.resize(static_cast<size_t>(length));
  for (uint8_t& b : list) b = cursor.ReadByte();
  return !cursor.Failed();
}

// Takes the fields in stored order. The plain fields are read in a row and the cursor asked once
// afterwards whether any of them failed, before a list is sized.
bool ReadPage(MapEventPage& page) {
  FileCursor& cursor = g_fileCursor;
  cursor.Skip(1);
  page.graphicNumber = cursor.ReadInt32();
  page.graphicFileName = cursor.ReadString();
  page.direction = cursor.ReadByte();
  page.pattern = cursor.ReadByte();
  page.opacity = cursor.ReadByte();
  page.blend = cursor.ReadByte();
  page.trigger = cursor.ReadByte();
  for (uint8_t& op : page.condition.operators) op = cursor.ReadByte();
  for (int32_t& variable : page.condition.variables) variable = cursor.ReadInt32();
  for (int32_t& value : page.condition.values) value = cursor.ReadInt32();
  // The route moves the same cursor, so it starts right behind the conditions and leaves the
  // position at the command count.
  if (cursor.Failed() || !page.route.Read(false)) return false;
  page.commandCount = cursor.ReadInt32();
  // A page always ends with at least its end command.
  if (page.commandCount < 1 || !cursor.CanRead(page.commandCount, 4)) return false;
  if (!ReadRecordList(page.commands, static_cast<size_t>(page.commandCount), BlankEventCommand(),
                      [](EventCommand& command) { return command.Read(); }))
    return false;
  // Whatever code the file gives the last command, it becomes the end command. The count was
  // tested to be at least 1, so back() exists.
  page.commands.back().SetCode(CMD_END);
  if (!ReadByteList(page.keptBytes)) return false;
  cursor.Skip(1);
  return !cursor.Failed();
}

bool ReadEvent(MapEvent& event) {
  FileCursor& cursor = g_fileCursor;
  cursor.Skip(1);
  cursor.Skip(4);
  event.id = cursor.ReadInt32();
  event.name = cursor.ReadString();
  event.x = cursor.ReadInt32();
  event.y = cursor.ReadInt32();
  event.pageCount = cursor.ReadInt32();
  if (cursor.Failed() || event.pageCount < 1 || !cursor.CanRead(event.pageCount, MIN_PAGE_BYTES)) return false;
  // The event's kept bytes lie between the page count and the pages, so the count is tested first
  // and used only after them.
  if (!ReadByteList(event.keptBytes)) return false;
  event.pages.assign(static_cast<size_t>(event.pageCount), MapEventPage{});
  for (MapEventPage& page : event.pages)
    if (!ReadPage(page)) return false;
  cursor.Skip(1);
  return !cursor.Failed();
}

// Names the whole path, where ShowDamagedMap names the file as the caller gave it.
void ShowMissingMap(const std::string& path) {
  ReportGameEndingDataFault(UnreadDataFileText(FormatCatalogText("マップファイル %s がありません", {path})),
                            GetCatalogText("読み込みエラー"),
                            platform::MessageBoxButtons::OkCancel);
}

void ShowDamagedMap(const std::string& fileName) {
  ReportGameEndingDataFault(
      FormatCatalogText("エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。", {fileName}),
      GetCatalogText("マップ移動エラー"));
}

}  // namespace

// The default name is looked up whenever a header is made, also when ReadWholeMap resets the old
// one.
MapHeader::MapHeader() : name(GetCatalogText("なし")) {}

// A default page holds one default command although commandCount is 0; the two agree once ReadPage
// has succeeded.
MapEventPage::MapEventPage() : commands(1) {}

// Builds each layer as `width` columns of `height` cells, hence the [x][y] order: 20 by 15 gives
// 20 lists of 15. A negative side counts as 0.
void MapData::ResizeLayers() {
  const size_t width = static_cast<size_t>(std::max(header.width, 0));
  const size_t height = static_cast<size_t>(std::max(header.height, 0));
  for (auto& layer : layers) layer.assign(width, std::vector<int32_t>(height, EMPTY_MAP_CELL));
}

// Searches from the front, so of events with equal IDs it finds the first, which after a load is
// the one that came first in the file.
int32_t MapData::FindEventIndex(int32_t id) const {
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

bool MapData::Load(const std::string& fileName) {
  if (fileName.empty()) {
    ReportGameEndingDataFault(GetCatalogText("マップファイル名が設定されていないマップに移動しようとしました。"),
                              GetCatalogText("読み込みエラー"), platform::MessageBoxButtons::OkCancel);
    return false;
  }
  // The name is joined straight on; no separator is added here.
  return LoadFile(g_dataPath + fileName, fileName);
}

bool MapData::LoadFile(const std::string& path, const std::string& fileName) {
  bool loaded = false;
  if (platform::RanWithinMemory([&] { loaded = ReadWholeMap(path, fileName); })) return loaded;
  // A map that needs more memory than there is is refused as a damaged one.
  g_fileCursor.Release();
  *this = MapData();
  // Shown after the file's bytes and the half-read map are dropped, since building the message
  // takes memory too.
  ShowDamagedMap(fileName);
  return false;
}

// A missing file leaves the old content as it was, because the reset comes after the load. A
// damaged one leaves what was read up to the damage.
bool MapData::ReadWholeMap(const std::string& path, const std::string& fileName) {
  FileCursor& cursor = g_fileCursor;
  if (!LoadWholeFile(path)) {
    ShowMissingMap(path);
    return false;
  }
  events.clear();
  header = MapHeader();
  for (auto& layer : layers) layer.clear();

  auto damaged = [&]() {
    cursor.Release();
    ShowDamagedMap(fileName);
    return false;
  };
  if (!OpenDataFileBody(MAP_HEADER, path)) return damaged();
  cursor.Skip(4);
  const uint8_t version = cursor.ReadByte();
  if (cursor.Failed() || (version != MAP_VERSION_E && version != MAP_VERSION_F)) return damaged();

  header.name = cursor.ReadString();
  header.tileSetNumber = cursor.ReadInt32();
  header.width = cursor.ReadInt32();
  header.height = cursor.ReadInt32();
  header.eventCount = cursor.ReadInt32();
  if (cursor.Failed() || header.width < 0 || header.height < 0 || header.width > MAP_MAX_SIDE ||
      header.height > MAP_MAX_SIDE || header.eventCount < 0)
    return damaged();
  // Two sides of 65,536 give 4,294,967,296 cells, more than an int32 holds.
  const int64_t cells = static_cast<int64_t>(header.width) * header.height;

  // The layer section: -1 for layers left empty, else every cell.
  const bool unfilled = cursor.ReadInt32() == -1;
  if (cursor.Failed()) return damaged();
  if (unfilled) {
    // Here the file has no cells to hold the size against, so a fixed limit does it: 2,048 by
    // 2,048 is just allowed, 2,048 by 2,049 is not.
    if (cells > MAP_MAX_UNFILLED_LAYER_CELLS) return damaged();
    ResizeLayers();
  } else {
    // The number just tested was no marker but the start of the cells, so the cursor steps back
    // over it.
    cursor.position -= 4;
    // A map of 20 by 15 needs 300 cells in 3 layers of 4 bytes each, 3,600 bytes, before any layer
    // is made.
    if (!cursor.CanRead(cells * MAP_LAYER_COUNT, 4)) return damaged();
    ResizeLayers();
    for (auto& layer : layers)
      for (auto& column : layer)
        for (int32_t& cell : column) cell = cursor.ReadInt32();
  }

  if (!cursor.CanRead(header.eventCount, MIN_EVENT_BYTES)) return damaged();
  for (int32_t i = 0; i < header.eventCount; ++i) {
    events.emplace_back();
    if (!ReadEvent(events.back())) return damaged();
  }
  // Sorted by ID once all are read; equal IDs keep their file order.
  std::stable_sort(events.begin(), events.end(), [](const MapEvent& a, const MapEvent& b) { return a.id < b.id; });
  cursor.Skip(1);
  if (cursor.Failed()) return damaged();
  VerifyDataFileCheck(MAP_HEADER, path);
  cursor.Release();
  return true;
}

namespace {

// The self variables from `selfStart` to 1,199,999 and this event's
// information (9,190,000 to 9,199,999) taken as those of event `eventId`.
int32_t RebaseToEvent(int32_t id, int32_t eventId, int32_t selfStart) {
  // The last digit is kept and the event ID put before it: for event 12, ID 1,000,003 becomes
  // 1,000,123 and 9,190,005 becomes 9,100,125.
  const int64_t eventBase = static_cast<int64_t>(eventId) * 10 + id % 10;
  if (id >= selfStart && id <= 1'199'999) return static_cast<int32_t>(eventBase + 1'000'000);
  if (id >= 9'190'000 && id <= 9'199'999) return static_cast<int32_t>(eventBase + 9'100'000);
  return id;
}

}  // namespace

bool MapEventPage::TestConditions(int32_t eventId) const {
  DataHost& host = TheDataHost();
  for (size_t i = 0; i < PAGE_CONDITION_COUNT; ++i) {
    const uint8_t op = condition.operators[i];
    // The first unused condition ends the test as passed; used ones behind it are not looked at.
    if ((op & 1) == 0) return true;
    const int32_t left = host.GetNumber(RebaseToEvent(condition.variables[i], eventId, 1'000'000));
    // The right side has a narrower self range: 1,000,000 to 1,099,999 stay as they are. Below
    // 1,000,000 it is a plain number, so 500 is compared as 500, while 1,100,003 for event 12
    // reads variable 1,000,123.
    const int32_t rightId = RebaseToEvent(condition.values[i], eventId, 1'100'000);
    const int32_t right = rightId < 1'000'000 ? rightId : host.GetNumber(rightId);
    // Of the byte 0x21, bit 0 says that the condition is used and the shift leaves operator 2.
    if (!CompareByOperator(op >> 4, left, right)) return false;
  }
  return true;
}

int32_t ConvertChipNumber(int32_t n) {
  if (n >= 0 && n <= 7) return n;
  // The upper bound keeps n + 24 within an int32.
  if (n >= 8 && n <= INT32_MAX - 24) return n + 24;
  // -11 gives 8 and -34 gives 31, just the numbers that the shift by 24 leaves free.
  if (n >= -34 && n <= -11) return -3 - n;
  ReportError(false, GetCatalogText("チップ番号変換に失敗しました、開発者に連絡してください"),
              FormatCatalogText("変換しようとしたチップ番号 [%d]", {n}), TheDataHost().BuildErrorLocation());
  return 0;
}
