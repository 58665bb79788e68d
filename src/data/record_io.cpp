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

bool SaveCursorSource::AppendText(std::string& out, int32_t length) {
  // A UTF-8 save's text goes straight in, up to its first zero; a text in
  // the game's code page is converted first.
  if (!g_saveUtf8) return RecordSource::AppendText(out, length);
  if (!cursor_.CanRead(length, 1)) return false;
  const char* start = reinterpret_cast<const char*>(cursor_.buffer.data() + cursor_.position);
  const std::string_view stored(start, static_cast<size_t>(length));
  out += stored.substr(0, stored.find('\0'));
  cursor_.position += cursor_.lastWidth = length;
  return true;
}

void RecordSink::LengthText(std::string_view utf8) {
  const std::string stored = Encode(utf8);
  Int32(static_cast<int32_t>(stored.size()) + 1);
  Bytes({reinterpret_cast<const uint8_t*>(stored.data()), stored.size()});
  Byte(0);
}

