#include "data/record_io.h"

#include "data/file_cursor.h"
#include "data/save_cursor.h"

bool RecordSource::SignedByte(int8_t& out) {
  uint8_t value = 0;
  if (!Byte(value)) return false;
  out = static_cast<int8_t>(value);
  return true;
}

bool RecordSource::LengthText(std::string& out) {
  int32_t length = 0;
  if (!Int32(length)) return false;
  if (length < 1) {
    MarkFailed();
    return false;
  }
  return Text(out, length);
}

bool FileCursorSource::Byte(uint8_t& out) {
  const uint8_t value = cursor_.ReadByte();
  if (cursor_.Failed()) return false;
  out = value;
  return true;
}

bool FileCursorSource::Int32(int32_t& out) {
  const int32_t value = cursor_.ReadInt32();
  if (cursor_.Failed()) return false;
  out = value;
  return true;
}

bool FileCursorSource::Text(std::string& out, int32_t length) {
  std::string text = cursor_.ReadTextBytes(length);
  if (cursor_.Failed()) return false;
  out = std::move(text);
  return true;
}

bool FileCursorSource::CanRead(int64_t count, int64_t itemSize) { return cursor_.CanRead(count, itemSize); }
void FileCursorSource::MarkFailed() { cursor_.Fail(); }

bool SaveCursorSource::Byte(uint8_t& out) { return cursor_.ReadByte(out); }
bool SaveCursorSource::Int32(int32_t& out) { return cursor_.ReadInt32(out); }
bool SaveCursorSource::Text(std::string& out, int32_t length) { return cursor_.ReadTextBytes(out, length); }
bool SaveCursorSource::CanRead(int64_t count, int64_t itemSize) { return cursor_.CanRead(count, itemSize); }
void SaveCursorSource::MarkFailed() { cursor_.overflow = true; }

void RecordSink::LengthText(std::string_view utf8) {
  const std::string stored = Encode(utf8);
  Int32(static_cast<int32_t>(stored.size()) + 1);
  Bytes({reinterpret_cast<const uint8_t*>(stored.data()), stored.size()});
  Byte(0);
}

void SaveCursorSink::Byte(uint8_t value) { cursor_.WriteByte(value); }
void SaveCursorSink::Int32(int32_t value) { cursor_.WriteInt32(value); }
void SaveCursorSink::Bytes(std::span<const uint8_t> bytes) { cursor_.WriteBytes(bytes); }
