/*
 * Turns a move route into its byte form and back, over any record source or sink. A route is its
 * settings, an int32 command count and the commands, each with a code, counted arguments and a
 * counted text. Read and Write must keep the same field order. Read(bool) and WriteSave only
 * choose the global cursor.
 */
#include "data/move_route.h"

#include <algorithm>

#include "data/file_cursor.h"
#include "data/record_io.h"
#include "data/save_cursor.h"
#include "data/utf8_cut.h"

namespace {

// The text in the sink's encoding, at most MAX_ROUTE_TEXT_BYTES long: the
// UTF-8 text is shortened a character at a time until its encoded form fits.
std::string EncodedRouteText(const RecordSink& sink, std::string_view text) {
  std::string encoded = sink.Encode(text);
  while (encoded.size() > MAX_ROUTE_TEXT_BYTES && !text.empty()) {
    // The first cut goes straight to 254 bytes or fewer; size() - 1 makes later rounds shorter
    // each time, so the loop ends.
    text = CutUtf8(text, std::min(text.size() - 1, MAX_ROUTE_TEXT_BYTES));
    encoded = sink.Encode(text);
  }
  // Still too long here only if the sink encodes even an empty text to more than the limit.
  if (encoded.size() > MAX_ROUTE_TEXT_BYTES) encoded.resize(MAX_ROUTE_TEXT_BYTES);
  return encoded;
}

}  // namespace

bool MoveRouteCommand::Read(RecordSource& source) {
  uint8_t count = 0;
  if (!source.Byte(code) || !source.Byte(count) || !source.CanRead(count, 4)) return false;
  arguments.assign(count, 0);
  for (int32_t& argument : arguments)
    if (!source.Int32(argument)) return false;
  uint8_t textBytes = 0;
  if (!source.Byte(textBytes)) return false;
  if (textBytes == 0) {
    // The form always stores the terminator; nothing to read.
    text.clear();
    return true;
  }
  return source.Text(text, textBytes);
}

void MoveRouteCommand::Write(RecordSink& sink) const {
  sink.Byte(code);
  // Cut before the cast, since 256 arguments would turn into a count byte of 0.
  const size_t count = std::min(arguments.size(), MAX_ROUTE_ARGUMENTS);
  sink.Byte(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) sink.Int32(arguments[i]);
  const std::string stored = EncodedRouteText(sink, text);
  // The length counts the closing zero: "ab" is stored as 3, a, b, 0, and 254 bytes give 255, the
  // most a byte holds.
  sink.Byte(static_cast<uint8_t>(stored.size() + 1));
  sink.Bytes({reinterpret_cast<const uint8_t*>(stored.data()), stored.size()});
  sink.Byte(0);
}

bool MoveRoute::Read(RecordSource& source) {
  for (int32_t setting : ROUTE_SETTING_FILE_ORDER)
    if (!source.Byte(settings[static_cast<size_t>(setting)])) return false;
  int32_t count = 0;
  if (!source.Int32(count)) return false;
  // Both this limit and the bytes left are tested before the list is sized.
  if (count < 0 || count > MAX_ROUTE_COMMANDS) return false;
  if (!source.CanRead(count, 3)) return false;  // a command takes at least three bytes
  commands.assign(static_cast<size_t>(count), MoveRouteCommand{});
  for (MoveRouteCommand& command : commands)
    if (!command.Read(source)) return false;
  return true;
}

bool MoveRoute::Read(bool fromSave) {
  if (fromSave) {
    SaveCursorSource source(g_saveCursor);
    return Read(source);
  }
  FileCursorSource source(g_fileCursor);
  return Read(source);
}

void MoveRoute::Write(RecordSink& sink) const {
  for (int32_t setting : ROUTE_SETTING_FILE_ORDER) sink.Byte(settings[static_cast<size_t>(setting)]);
  sink.Int32(static_cast<int32_t>(commands.size()));
  for (const MoveRouteCommand& command : commands) command.Write(sink);
}

void MoveRoute::WriteSave() const {
  SaveCursorSink sink(g_saveCursor);
  Write(sink);
}
