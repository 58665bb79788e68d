/*
 * Reads one common event record from the shared data-file cursor, part by part. Each part is
 * followed by one marker byte that either ends the record or leads on to the next part, so Read
 * alternates between a part reader and ReadMarker. The cursor only moves forward, so the fields
 * must be read in exactly the file's order. A false result from a helper goes straight up through
 * Read, which leaves the record partly filled.
 */
#include "data/common_event.h"

#include "catalogue/message_catalog.h"
#include "data/data_message_box.h"
#include "data/file_cursor.h"
#include "data/record_list.h"

namespace {

void ShowVersionMessage() {
  ReportDataFault(GetCatalogText("コモンイベントファイルの読み込みに失敗しました。\r\nデータのバージョンが違う可能性が"
                                 "あります、最新ツールでロードしてください。"),
                  GetCatalogText("読み込み失敗"));
}

// Reads an int32 count and lengthens `list` to it (never shortens); false
// when the count cannot be held by what remains.
template <typename T>
bool ReadCountInto(std::vector<T>& list, int64_t itemBytes, int32_t& count) {
  FileCursor& cursor = g_fileCursor;
  count = cursor.ReadInt32();
  if (!cursor.CanRead(count, itemBytes)) return false;
  // The count is checked against the remaining data before this resize, so a damaged count cannot
  // ask for a huge list. Entries past the count stay: a file with 4 texts read into the 11 default
  // ones leaves 7 empty.
  if (list.size() < static_cast<size_t>(count)) list.resize(static_cast<size_t>(count));
  return true;
}

// 5 bytes is the least a text takes, its length and its terminator, so a count of 3 needs at least
// 15 bytes left.
bool ReadTexts(std::vector<std::string>& list) {
  int32_t count = 0;
  if (!ReadCountInto(list, 5, count)) return false;
  for (int32_t i = 0; i < count; ++i) list[static_cast<size_t>(i)] = g_fileCursor.ReadString();
  return !g_fileCursor.Failed();
}

bool ReadNumbers(std::vector<int32_t>& list) {
  int32_t count = 0;
  if (!ReadCountInto(list, 4, count)) return false;
  for (int32_t i = 0; i < count; ++i) list[static_cast<size_t>(i)] = g_fileCursor.ReadInt32();
  return !g_fileCursor.Failed();
}

// What a part's closing marker says.
enum class MarkerMeaning { Damaged, Done, NextPart, Unknown };

// `part` counts from 1, the marker table from 0. The same byte means different things by position:
// 0x90 after part 2 leads on to part 3, but after part 3 it ends the record.
MarkerMeaning ReadMarker(size_t part) {
  const uint8_t marker = g_fileCursor.ReadByte();
  if (g_fileCursor.Failed()) return MarkerMeaning::Damaged;
  if (marker == COMMON_PART_END_MARKERS[part - 1]) return MarkerMeaning::Done;
  if (part < COMMON_PART_END_MARKERS.size() && marker == COMMON_PART_END_MARKERS[part]) return MarkerMeaning::NextPart;
  // Part 1 also leads on to part 2 with the marker of part 3.
  if (part == 1 && marker == COMMON_PART_END_MARKERS[2]) return MarkerMeaning::NextPart;
  // After the last part any other marker (0 too) only shows the message.
  if (marker == 0 && part < COMMON_PART_END_MARKERS.size()) return MarkerMeaning::Damaged;
  return MarkerMeaning::Unknown;
}

}  // namespace

CommonEvent::CommonEvent() : commands(1), keptByteList(1, 0), keptLongTexts(COMMON_KEPT_LONG_TEXT_COUNT) {
  ResetPartTwo();
}

// Gives the part 2 lists their default lengths with blank entries, the state of a record that ends
// after part 1.
void CommonEvent::ResetPartTwo() {
  keptTexts.assign(COMMON_KEPT_TEXT_COUNT, std::string());
  keptFlags.assign(COMMON_KEPT_FLAG_COUNT, 0);
  keptTextLists.assign(COMMON_KEPT_LIST_COUNT, {});
  keptNumberLists.assign(COMMON_KEPT_LIST_COUNT, {});
  keptNumbers.assign(COMMON_KEPT_NUMBER_COUNT, 0);
}

bool CommonEvent::ReadPartOne() {
  FileCursor& cursor = g_fileCursor;
  const uint8_t start = cursor.ReadByte();
  if (cursor.Failed() || start == 0) return false;
  number = cursor.ReadInt32();
  trigger = cursor.ReadByte();
  conditionVariable = cursor.ReadInt32();
  compareValue = cursor.ReadInt32();
  keptBytes[0] = cursor.ReadByte();
  keptBytes[1] = cursor.ReadByte();
  name = cursor.ReadString();

  const int32_t commandCount = cursor.ReadInt32();
  if (cursor.Failed() || commandCount < 1 || !cursor.CanRead(commandCount, 4)) return false;
  if (!ReadRecordList(commands, static_cast<size_t>(commandCount), BlankEventCommand(),
                      [](EventCommand& command) { return command.Read(); }))
    return false;
  // The last command's code is overwritten whatever the file held, so the list closes with
  // CMD_END.
  commands.back().SetCode(CMD_END);

  int32_t byteCount = 0;
  if (!ReadCountInto(keptByteList, 1, byteCount)) return false;
  for (int32_t i = 0; i < byteCount; ++i) keptByteList[static_cast<size_t>(i)] = cursor.ReadByte();
  // The text is in the file only when the byte list is not empty; reading it regardless would
  // swallow the marker that follows.
  if (byteCount > 0) keptByteListText = cursor.ReadString();
  return !cursor.Failed();
}

bool CommonEvent::ReadPartTwo() {
  FileCursor& cursor = g_fileCursor;
  if (!ReadTexts(keptTexts)) return false;
  int32_t count = 0;
  if (!ReadCountInto(keptFlags, 1, count)) return false;
  for (int32_t i = 0; i < count; ++i) keptFlags[static_cast<size_t>(i)] = cursor.ReadByte();
  // Each inner list takes at least its own 4-byte count, even when empty.
  if (!ReadCountInto(keptTextLists, 4, count)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadTexts(keptTextLists[static_cast<size_t>(i)])) return false;
  if (!ReadCountInto(keptNumberLists, 4, count)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadNumbers(keptNumberLists[static_cast<size_t>(i)])) return false;
  return ReadNumbers(keptNumbers);
}

bool CommonEvent::ReadLaterPart(size_t part) {
  FileCursor& cursor = g_fileCursor;
  if (part == 3) {
    keptNumber = cursor.ReadInt32();
    // No count precedes these texts: as many are read as the constructor made, 100.
    for (std::string& text : keptLongTexts) text = cursor.ReadString();
  } else if (part == 4) {
    keptNote = cursor.ReadString();
  } else {
    keptLastText = cursor.ReadString();
    // The result slot comes in part 5 only, so a record ending earlier leaves it as it was, -1 in
    // a new one.
    returnSlot = cursor.ReadInt32();
  }
  return !cursor.Failed();
}

bool CommonEvent::Read() {
  // Needed when an object is read into again, since the list readers never shorten and old entries
  // would remain.
  ResetPartTwo();
  if (!ReadPartOne()) return false;

  switch (ReadMarker(1)) {
    case MarkerMeaning::Damaged: return false;
    case MarkerMeaning::Done: return true;
    case MarkerMeaning::NextPart: break;
    case MarkerMeaning::Unknown:
      // A record of another version: part 2 is read all the same.
      ShowVersionMessage();
      break;
  }
  if (!ReadPartTwo()) return false;

  // Parts 3 to 5, each while the marker before it asks for it.
  for (size_t part = 2;; ++part) {
    switch (ReadMarker(part)) {
      case MarkerMeaning::Damaged: return false;
      case MarkerMeaning::Done: return true;
      case MarkerMeaning::Unknown: ShowVersionMessage(); return true;
      case MarkerMeaning::NextPart: break;
    }
    // `part` is 4 at most here, because after part 5 ReadMarker cannot return NextPart; this also
    // ends the loop.
    if (!ReadLaterPart(part + 1)) return false;
  }
}
