#include "data/common_events_file.h"

#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/data_file_header.h"
#include "data/data_message_box.h"
#include "data/file_cursor.h"
#include "platform/system/memory_refusal.h"
#include "runtime/game_folders.h"

std::vector<CommonEvent> g_commonEvents(1);

void InitCommonEventVector() { g_commonEvents.assign(1, CommonEvent{}); }

void ResizeCommonEventVector(int32_t count) {
  g_commonEvents.resize(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < g_commonEvents.size(); ++i) g_commonEvents[i].number = static_cast<int32_t>(i);
}

namespace {

// Reads `count` records into g_commonEvents from `start` on; the index of
// the first that failed, or -1.
int32_t ReadRecords(int32_t start, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    CommonEvent& event = g_commonEvents[static_cast<size_t>(start + i)];
    const bool read = event.Read();
    event.number = start + i;
    if (!read) return start + i;
  }
  return -1;
}

int32_t ReportDamagedCommonEvents(const std::string& path) {
  g_fileCursor.Release();
  ReportGameEndingDataFault(FormatCatalogText("コモンイベントファイル \"%s\"が破損しています。", {path}), "Error");
  return 0;
}

// The common events of the file at `path`, every failure reported: 1 read,
// 0 not.
int32_t ReadCommonEventsFile(const std::string& path) {
  FileCursor& cursor = g_fileCursor;
  // The game cannot run without its common events: each failure ends it, so
  // each is reported, logged and fails the run.
  if (!LoadWholeFile(path)) {
    ReportGameEndingDataFault(UnreadDataFileText(GetCatalogText("コモンイベントデータの読み込みに失敗しました")),
                              GetCatalogText("読み込みエラー"));
    return 0;
  }
  auto damaged = [&]() { return ReportDamagedCommonEvents(path); };
  if (!OpenDataFileBody(COMMON_EVENTS_HEADER, path)) return damaged();
  const uint8_t version = cursor.ReadByte();
  if (cursor.Failed()) return damaged();
  // An unknown version or end byte ends the game like a damaged record: it
  // is said, not passed over in silence.
  if (version != COMMON_FILE_VERSION_A && version != COMMON_FILE_VERSION_B && version != COMMON_FILE_VERSION_C)
    return damaged();
  const int32_t count = cursor.ReadInt32();
  if (!cursor.CanRead(count, MIN_COMMON_EVENT_BYTES)) return damaged();
  ResizeCommonEventVector(count);
  if (ReadRecords(0, count) >= 0) return damaged();

  const uint8_t endByte = cursor.ReadByte();
  if (cursor.Failed() || (endByte != COMMON_FILE_END_A && endByte != COMMON_FILE_END_B)) return damaged();
  VerifyDataFileCheck(COMMON_EVENTS_HEADER, path);
  cursor.Release();
  return 1;
}

}  // namespace

int32_t LoadCommonEvents(const std::string& fileName) { return LoadCommonEventsFile(g_dataFolder + fileName); }

int32_t LoadCommonEventsFile(const std::string& path) {
  int32_t loaded = 0;
  if (platform::RanWithinMemory([&] { loaded = ReadCommonEventsFile(path); })) return loaded;
  // A file that needs more memory than the program may take is refused as
  // a damaged one, by its name.
  ResizeCommonEventVector(0);
  return ReportDamagedCommonEvents(path);
}

int32_t ImportCommonEvents(const std::string& path, int32_t start) {
  FileCursor& cursor = g_fileCursor;
  if (!LoadWholeFile(path)) return -1;
  const int32_t magic = cursor.ReadInt32();
  if (cursor.Failed() || (magic != COMMON_IMPORT_MAGIC_ANSI && magic != COMMON_IMPORT_MAGIC_UTF8)) {
    cursor.Release();
    return -1;
  }
  cursor.utf8 = magic == COMMON_IMPORT_MAGIC_UTF8;
  int32_t count = cursor.ReadInt32();
  // The count is held to what the file can hold, so a damaged count cannot
  // make the list huge.
  if (cursor.Failed() || count < 0) count = 0;
  count = static_cast<int32_t>(std::min<int64_t>(count, cursor.Remaining() / MIN_COMMON_EVENT_BYTES));
  start = std::max(start, 0);
  const int32_t lengthBefore = static_cast<int32_t>(g_commonEvents.size());
  ResizeCommonEventVector(std::max(lengthBefore, start + count));
  const int32_t failedAt = ReadRecords(start, count);
  cursor.Release();
  if (failedAt < 0) return count;
  // The damaged record is kept as far as it was read; the entries that were
  // only made room for go again.
  ResizeCommonEventVector(std::max(lengthBefore, failedAt + 1));
  return failedAt - start;
}
