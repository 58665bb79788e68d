/*
 * Scans a file for Ogg pages and cuts a cursor's view of it to the end of the last whole one.
 * EndAtLastPage gets the offset from FindOggEnd, which runs ScanPages over the tail and, if
 * needed, over the whole file. Only a scan that ran to its end yields an offset; the cursor is
 * otherwise left as it was.
 */
#include "platform/sound/ogg_end.h"

#include <algorithm>

#include "platform/ogg/ogg_page_reader.h"
#include "platform/sound/decoder.h"
#include "platform/sound/ogg_file_bytes.h"
#include "platform/sound/stream_cursor.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// Reads [begin, end) of `file` page by page (bytes that are no page, a page
// whose checksum fails included, are skipped); `lastEnd` is where the last
// whole page found ends, or -1.
OggEnd::Found ScanPages(const FileStream& file, int64_t begin, int64_t end, int64_t& lastEnd) {
  OggFileBytes bytes(file, end);
  OggPageReader reader(bytes, begin, StoppableWork::SoundDecode);
  lastEnd = -1;
  ogg_page page;
  int64_t at = 0;
  while (reader.Next(page, at)) lastEnd = at + page.header_len + page.body_len;
  switch (reader.Ended()) {
    case OggPageReader::Ending::Stopped: return OggEnd::Found::Stopped;
    // A read that fails while a stop is requested counts as the stop, so the caller doesn't report
    // a file error.
    case OggPageReader::Ending::ReadFailed: return StopRequested() ? OggEnd::Found::Stopped : OggEnd::Found::ReadFailed;
    default: return OggEnd::Found::End;
  }
}

}  // namespace

OggEnd FindOggEnd(const FileStream& file) {
  const int64_t size = file.Size();
  // A 300 KiB file is scanned from 44 KiB on; one of 256 KiB or less from 0, which makes a second
  // scan pointless.
  const int64_t tail = std::max<int64_t>(0, size - kOggEndTailBytes);
  int64_t lastEnd = -1;
  OggEnd::Found found = ScanPages(file, tail, size, lastEnd);
  if (found == OggEnd::Found::End && lastEnd < 0 && tail > 0) found = ScanPages(file, 0, size, lastEnd);
  // An interrupted scan's lastEnd is dropped, since later pages may lie unread.
  if (found != OggEnd::Found::End) return {found, 0};
  if (lastEnd < 0) return {OggEnd::Found::NoPage, 0};
  return {OggEnd::Found::End, lastEnd};
}

}  // namespace platform

namespace platform {

bool EndAtLastPage(StreamCursor& cursor, std::string& error) {
  const OggEnd found = FindOggEnd(cursor.File());
  switch (found.found) {
    case OggEnd::Found::End:
      cursor.EndAt(found.end);
      return true;
    case OggEnd::Found::NoPage:
      return true;
    case OggEnd::Found::Stopped:
      error = std::string(kSoundOpenStopped);
      return false;
    case OggEnd::Found::ReadFailed:
      error = ReadFailureReason(cursor.File());
      return false;
  }
  return true;
}

}  // namespace platform
