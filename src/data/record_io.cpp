#include "data/record_io.h"

#include "data/save_cursor.h"

bool RecordSource::SignedByte(int8_t& out) { return ReadSignedByte(*this, out); }

bool RecordSource::LengthText(std::string& out) { return ReadLengthText(*this, out); }

bool RecordSource::AppendText(std::string& out, int32_t length) {
  std::string text;
  if (!Text(text, length)) return false;
  out += text;
  return true;
}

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
