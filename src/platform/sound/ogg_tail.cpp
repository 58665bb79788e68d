/*
 * Walks the pages in the file's last kOggTailBytes once, noting serials, granule positions and
 * stream starts, then turns the reader's ending into the result.
 */
#include "platform/sound/ogg_tail.h"

#include <algorithm>

#include "platform/ogg/ogg_page_reader.h"
#include "platform/sound/ogg_file_bytes.h"
#include "platform/system/step_stops.h"

namespace platform {

OggTail LookAtOggTail(const FileStream& file, int serial, int64_t firstPage) {
  OggFileBytes bytes(file);
  OggPageReader reader(bytes, std::max<int64_t>(0, file.Size() - kOggTailBytes), StoppableWork::SoundDecode);
  OggTail tail;
  ogg_page page;
  int64_t at = 0;
  bool any = false;
  while (reader.Next(page, at)) {
    any = true;
    tail.lastSerial = ogg_page_serialno(&page);
    // A file no longer than the tail is read from offset 0, so the stream's own first page turns
    // up here and only its offset tells it from a repeat.
    if (ogg_page_bos(&page) && (tail.lastSerial != serial || at != firstPage)) tail.anotherStreamBegins = true;
    // A page on which no packet ends has position -1, which must not replace the last real one.
    if (tail.lastSerial == serial && ogg_page_granulepos(&page) >= 0) tail.lastGranule = ogg_page_granulepos(&page);
  }
  switch (reader.Ended()) {
    case OggPageReader::Ending::Stopped: tail.found = OggTail::Found::Stopped; break;
    case OggPageReader::Ending::ReadFailed:
      tail.found = StopRequested() ? OggTail::Found::Stopped : OggTail::Found::ReadFailed;
      break;
    default: tail.found = any ? OggTail::Found::Pages : OggTail::Found::NoPage;
  }
  return tail;
}

}  // namespace platform
