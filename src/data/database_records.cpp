// The records of the database files and of the variable database's save
// section: type data, data entries and type definitions.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/data_host.h"
#include "data/database.h"
#include "data/file_cursor.h"
#include "data/record_list.h"
#include "data/record_io.h"
#include "data/save_cursor.h"

namespace {

// Saves older than this hold their texts in the old token form.
constexpr int16_t SAVE_VERSION_CURRENT_TOKENS = 125;
// A record without number or text items takes no bytes per entry; so that a
// damaged count cannot make millions of them, such a type holds at most this many.
constexpr int32_t DB_MAX_ENTRIES_WITHOUT_CELLS = 100000;
// The per-item byte list holds room for this many items whatever the count.
constexpr int32_t DB_ITEM_FLAG_ROOM = 100;

// A save whose texts are UTF-8 in the current token form (what this
// runtime writes): its entries are read straight from the bytes.
bool SaveInCurrentForm() { return g_saveUtf8 && g_saveVersion >= SAVE_VERSION_CURRENT_TOKENS; }

// The readers below are templates over the source: called with the final
// file-cursor source they make direct, inlined reads (the database files are
// mostly these records), with RecordSource they serve any source.

// Marks the source as failed (a count beyond the format's limits) and gives false.
template <typename Source>
bool Refuse(Source& source) {
  source.CanRead(-1, 1);
  return false;
}

// One text cell, appended to the entry's texts being read.
template <typename Source>
bool ReadTextCell(Source& source, DbTextCellsBuilder& texts, bool fromSave) {
  if (fromSave && g_saveVersion < SAVE_VERSION_CURRENT_TOKENS) {
    std::string text;
    if (!ReadLengthText(source, text)) return false;
    texts.bytes() += TheDataHost().UpgradeOldTokens(text);
  } else if (!AppendLengthText(source, texts.bytes())) {
    return false;
  }
  texts.EndCell();
  return true;
}

// An int32 count of at most `limit` followed by that many items of at
// least `itemSize` bytes each.
template <typename Source>
bool ReadCount(Source& source, int32_t& count, int32_t limit, int64_t itemSize) {
  if (!source.Int32(count)) return false;
  if (count < 0 || count > limit) return Refuse(source);
  return source.CanRead(count, itemSize);
}

// An entry of a save whose texts are UTF-8 in the current token form (what
// this runtime writes): the numbers and the texts go from the save's bytes
// straight into the entry, one allocation for each, the texts cut at their
// first zero as every text read is. Fails as the general reader does: the
// cursor's overflow flag set at the value that runs out or a length below 1.
bool ReadEntryOfCurrentSave(DbDataEntry& entry, SaveCursor& cursor, int32_t numberCount, int32_t textCount,
                            std::vector<std::string_view>& texts) {
  if (!cursor.ReadInt32sReplacing(entry.intValues, static_cast<size_t>(numberCount))) return false;
  texts.clear();
  for (int32_t i = 0; i < textCount; ++i) {
    int32_t length = 0;
    if (!cursor.ReadInt32(length)) return false;
    if (length < 1) return cursor.overflow = true, false;
    if (!cursor.CanRead(length, 1)) return false;
    const std::string_view stored(reinterpret_cast<const char*>(cursor.buffer.data() + cursor.position),
                                  static_cast<size_t>(length));
    texts.push_back(stored.substr(0, stored.find('\0')));
    cursor.position += cursor.lastWidth = length;
  }
  entry.stringValues.AssignTexts(texts);
  return true;
}

// Steps over an entry of a save in the current form, failing exactly where
// ReadEntryOfCurrentSave would.
bool SkipEntryOfCurrentSave(SaveCursor& cursor, int32_t numberCount, int32_t textCount) {
  if (!cursor.CanRead(numberCount, 4)) return false;
  // A save holds tens of thousands of these texts: they are stepped over
  // on a local position, each length checked as ReadInt32 and CanRead
  // would check it (four bytes left for it, at least 1, within the bytes
  // left after it).
  const uint8_t* bytes = cursor.buffer.data();
  const int64_t size = cursor.Size();
  int64_t position = cursor.position + int64_t{4} * numberCount;
  int32_t length = 0;
  for (int32_t i = 0; i < textCount; ++i) {
    if (size - position < 4) return cursor.overflow = true, false;
    const uint8_t* p = bytes + position;
    length = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                  (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
    position += 4;
    if (length < 1 || length > size - position) return cursor.overflow = true, false;
    position += length;
  }
  cursor.position = static_cast<int32_t>(position);
  if (textCount > 0) cursor.lastWidth = length;
  return true;
}

// `texts` is scratch kept from entry to entry.
template <typename Source>
bool ReadEntry(DbDataEntry& entry, Source& source, int32_t numberCount, int32_t textCount, bool fromSave,
               DbTextCellsBuilder& texts) {
  entry.intValues.assign(static_cast<size_t>(numberCount), 0);
  entry.stringValues.AssignEmpty(static_cast<size_t>(textCount));
  for (int32_t& value : entry.intValues)
    if (!source.Int32(value)) return false;
  texts.Begin();
  for (int32_t i = 0; i < textCount; ++i)
    if (!ReadTextCell(source, texts, fromSave)) return false;
  texts.FinishInto(entry.stringValues);
  return true;
}

// The head of a type record: its marker, name source and item ids, then
// the entry count, checked against the bytes left for that many entries.
template <typename Source>
bool ReadTypeHead(DbTypeData& typeData, Source& source, int32_t& entryCount) {
  int32_t first = 0;
  if (!source.Int32(first)) return false;
  int32_t itemCount = first;
  typeData.formatMarker = DB_MARKER_WITH_SOURCE;
  typeData.dataNameSource = DB_NAMES_FROM_DEFINITION;
  if (first < 0) {
    typeData.formatMarker = first;
    if (first <= DB_MARKER_WITH_SOURCE && !source.Int32(typeData.dataNameSource)) return false;
    if (!source.Int32(itemCount)) return false;
  }
  if (itemCount < 0 || itemCount > DB_MAX_ITEMS) return Refuse(source);
  typeData.itemIds.assign(static_cast<size_t>(itemCount), 0);
  for (int32_t& id : typeData.itemIds)
    if (!source.Int32(id)) return false;

  const int64_t entryBytes =
      4 * static_cast<int64_t>(typeData.NumberItemCount()) + 5 * static_cast<int64_t>(typeData.TextItemCount());
  return ReadCount(source, entryCount, entryBytes == 0 ? DB_MAX_ENTRIES_WITHOUT_CELLS : INT32_MAX, entryBytes);
}

template <typename Source>
bool ReadTypeData(DbTypeData& typeData, Source& source, bool fromSave) {
  typeData.generation.Advance();
  int32_t entryCount = 0;
  if (!ReadTypeHead(typeData, source, entryCount)) return false;
  const int32_t numbers = typeData.NumberItemCount();
  const int32_t texts = typeData.TextItemCount();
  DbDataEntry blank;
  blank.stringValues.Clear();
  if constexpr (std::is_same_v<Source, SaveCursorSource>) {
    if (fromSave && SaveInCurrentForm()) {
      std::vector<std::string_view> entryTexts;
      entryTexts.reserve(static_cast<size_t>(texts));
      return ReadRecordList(typeData.entries, static_cast<size_t>(entryCount), blank, [&](DbDataEntry& entry) {
        return ReadEntryOfCurrentSave(entry, source.cursor(), numbers, texts, entryTexts);
      });
    }
  }
  DbTextCellsBuilder entryTexts;
  return ReadRecordList(typeData.entries, static_cast<size_t>(entryCount), blank, [&](DbDataEntry& entry) {
    return ReadEntry(entry, source, numbers, texts, fromSave, entryTexts);
  });
}

}  // namespace

bool DbDataEntry::Read(RecordSource& source, int32_t numberCount, int32_t textCount, bool fromSave) {
  DbTextCellsBuilder texts;
  return ReadEntry(*this, source, numberCount, textCount, fromSave, texts);
}

void DbDataEntry::Write(RecordSink& sink, int32_t numberCount, int32_t textCount) {
  if (intValues.size() < static_cast<size_t>(numberCount)) intValues.resize(static_cast<size_t>(numberCount), 0);
  if (stringValues.size() < static_cast<size_t>(textCount)) stringValues.Resize(static_cast<size_t>(textCount));
  sink.Int32s(std::span<const int32_t>(intValues.data(), static_cast<size_t>(numberCount)));
  for (int32_t i = 0; i < textCount; ++i) sink.LengthText(stringValues[static_cast<size_t>(i)]);
}

bool DbTypeData::Read() {
  if (g_saveDbMode) {
    SaveCursorSource source(g_saveCursor);
    return ReadTypeData(*this, source, true);
  }
  FileCursorSource source(g_fileCursor);
  return ReadTypeData(*this, source, false);
}

bool DbTypeData::ReadFrom(RecordSource& source, bool fromSave) { return ReadTypeData(*this, source, fromSave); }

bool Vizu_Database::CanSkipSaveSection() { return SaveInCurrentForm(); }

bool DbTypeData::SkipInCurrentSave(SaveCursor& cursor) {
  SaveCursorSource source(cursor);
  int32_t entryCount = 0;
  if (!ReadTypeHead(*this, source, entryCount)) return false;
  const int32_t numbers = NumberItemCount();
  const int32_t texts = TextItemCount();
  for (int32_t entry = 0; entry < entryCount; ++entry)
    if (!SkipEntryOfCurrentSave(cursor, numbers, texts)) return false;
  return true;
}

void DbTypeData::WriteTo(RecordSink& sink, int32_t marker) {
  if (marker < 0) {
    sink.Int32(marker);
    if (marker <= DB_MARKER_WITH_SOURCE) sink.Int32(dataNameSource);
  }
  sink.Int32(static_cast<int32_t>(itemIds.size()));
  sink.Int32s(itemIds);
  const int32_t numbers = NumberItemCount();
  const int32_t texts = TextItemCount();
  sink.Int32(static_cast<int32_t>(entries.size()));
  for (DbDataEntry& entry : entries) entry.Write(sink, numbers, texts);
}

void DbTypeData::WriteSave() {
  formatMarker = DB_MARKER_WITH_SOURCE;
  SaveCursorSink sink(g_saveCursor);
  WriteTo(sink, formatMarker);
}

bool DbTypeDef::Read() {
  FileCursorSource source(g_fileCursor);
  // The smallest text is its length and a terminator.
  constexpr int64_t TEXT_BYTES = 5;
  if (!ReadLengthText(source, typeName)) return false;
  int32_t itemCount = 0;
  if (!ReadCount(source, itemCount, DB_MAX_ITEMS, TEXT_BYTES)) return false;
  itemNames.assign(static_cast<size_t>(itemCount), std::string());
  for (std::string& name : itemNames)
    if (!ReadLengthText(source, name)) return false;
  int32_t dataCount = 0;
  if (!ReadCount(source, dataCount, INT32_MAX, TEXT_BYTES)) return false;
  dataNames.assign(static_cast<size_t>(dataCount), std::string());
  for (std::string& name : dataNames)
    if (!ReadLengthText(source, name)) return false;
  if (!ReadLengthText(source, typeNote)) return false;

  const size_t items = static_cast<size_t>(itemCount);
  itemFlags.assign(std::max<size_t>(items, DB_ITEM_FLAG_ROOM), 0);
  itemTexts.assign(items, std::string());
  itemTextLists.assign(items, {});
  itemNumberLists.assign(items, {});
  itemDefaults.assign(items, 0);
  if (g_dbVersion == DB_VERSION_OLDEST) return true;

  int32_t count = 0;
  if (!ReadCount(source, count, DB_ITEM_FLAG_ROOM, 1)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!source.Byte(itemFlags[static_cast<size_t>(i)])) return false;
  if (!ReadCount(source, count, itemCount, TEXT_BYTES)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadLengthText(source, itemTexts[static_cast<size_t>(i)])) return false;
  if (!ReadCount(source, count, itemCount, 4)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t listCount = 0;
    if (!ReadCount(source, listCount, INT32_MAX, TEXT_BYTES)) return false;
    std::vector<std::string>& list = itemTextLists[static_cast<size_t>(i)];
    list.assign(static_cast<size_t>(listCount), std::string());
    for (std::string& text : list)
      if (!ReadLengthText(source, text)) return false;
  }
  if (!ReadCount(source, count, itemCount, 4)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t listCount = 0;
    if (!ReadCount(source, listCount, INT32_MAX, 4)) return false;
    std::vector<int32_t>& list = itemNumberLists[static_cast<size_t>(i)];
    list.assign(static_cast<size_t>(listCount), 0);
    for (int32_t& value : list)
      if (!source.Int32(value)) return false;
  }
  if (!ReadCount(source, count, itemCount, 4)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!source.Int32(itemDefaults[static_cast<size_t>(i)])) return false;
  return true;
}

void DbTypeDef::WriteTo(RecordSink& sink, bool withItemBlock) const {
  sink.LengthText(typeName);
  sink.Int32(static_cast<int32_t>(itemNames.size()));
  for (const std::string& name : itemNames) sink.LengthText(name);
  sink.Int32(static_cast<int32_t>(dataNames.size()));
  for (const std::string& name : dataNames) sink.LengthText(name);
  sink.LengthText(typeNote);
  if (!withItemBlock) return;
  // One of each per item; the byte list keeps its room beyond the items.
  const size_t items = itemNames.size();
  const size_t flags = std::min(itemFlags.size(), items);
  sink.Int32(static_cast<int32_t>(flags));
  sink.Bytes(std::span<const uint8_t>(itemFlags.data(), flags));
  sink.Int32(static_cast<int32_t>(std::min(itemTexts.size(), items)));
  for (size_t i = 0; i < std::min(itemTexts.size(), items); ++i) sink.LengthText(itemTexts[i]);
  sink.Int32(static_cast<int32_t>(std::min(itemTextLists.size(), items)));
  for (size_t i = 0; i < std::min(itemTextLists.size(), items); ++i) {
    sink.Int32(static_cast<int32_t>(itemTextLists[i].size()));
    for (const std::string& text : itemTextLists[i]) sink.LengthText(text);
  }
  sink.Int32(static_cast<int32_t>(std::min(itemNumberLists.size(), items)));
  for (size_t i = 0; i < std::min(itemNumberLists.size(), items); ++i) {
    sink.Int32(static_cast<int32_t>(itemNumberLists[i].size()));
    for (int32_t value : itemNumberLists[i]) sink.Int32(value);
  }
  sink.Int32(static_cast<int32_t>(std::min(itemDefaults.size(), items)));
  for (size_t i = 0; i < std::min(itemDefaults.size(), items); ++i) sink.Int32(itemDefaults[i]);
}
