/*
 * Copies one slice of a shared save file into the global cursor, runs the caller's reader on it,
 * then restores the interrupted read or write.
 */
#include "save/kept_save_section.h"

#include <utility>

#include "data/save_cursor.h"

bool ReadKeptSaveSection(const KeptSaveSection& section, const std::function<bool()>& read) {
  // An empty section (`begin` equal to `end`) passes; a refusal leaves the globals untouched.
  if (!section.file || section.begin < 0 || section.begin > section.end ||
      static_cast<size_t>(section.end) > section.file->size())
    return false;
  SaveCursor outer = std::move(g_saveCursor);
  const int16_t outerVersion = g_saveVersion;
  const int32_t outerUtf8 = g_saveUtf8;
  const bool outerDbMode = g_saveDbMode;
  // The move above leaves the old cursor's state unspecified, so reading starts from a fresh one.
  g_saveCursor = SaveCursor();
  g_saveCursor.StartReading(
      std::vector<uint8_t>(section.file->begin() + section.begin, section.file->begin() + section.end));
  g_saveVersion = section.version;
  g_saveUtf8 = section.utf8 ? 1 : 0;
  g_saveDbMode = false;
  // Leftover bytes fail too: taking 8 of 10 gives false.
  const bool complete = read() && !g_saveCursor.overflow && g_saveCursor.position == g_saveCursor.Size();
  g_saveCursor = std::move(outer);
  g_saveVersion = outerVersion;
  g_saveUtf8 = outerUtf8;
  g_saveDbMode = outerDbMode;
  return complete;
}
