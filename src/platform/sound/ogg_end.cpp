#include "platform/sound/ogg_end.h"

#include <ogg/ogg.h>

#include <algorithm>

#include "platform/sound/decoder.h"
#include "platform/sound/stream_cursor.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

constexpr int64_t kPieceBytes = 64 * 1024;

// Reads [begin, end) of `file` page by page (ogg_sync skips what is no
// page, a page whose checksum fails included); `lastEnd` is where the last
// whole page found ends, or -1.
OggEnd::Found ScanPages(const FileStream& file, int64_t begin, int64_t end, int64_t& lastEnd) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  OggEnd::Found found = OggEnd::Found::End;
  int64_t at = begin;
  int64_t fed = begin;
  lastEnd = -1;
  for (;;) {
    ogg_page page;
    const long taken = ogg_sync_pageseek(&sync, &page);
    if (taken > 0) {
      at += taken;
      lastEnd = at;
      continue;
    }
    if (taken < 0) {
      at -= taken;
      continue;
    }
    if (fed >= end) break;
    if (StopBeforeStep(StoppableWork::SoundDecode)) {
      found = OggEnd::Found::Stopped;
      break;
    }
    const auto want = static_cast<long>(std::min(kPieceBytes, end - fed));
    char* buffer = ogg_sync_buffer(&sync, want);
    const int64_t got = buffer ? file.ReadAt(fed, buffer, want) : -1;
    if (got < 0) {
      found = StopRequested() ? OggEnd::Found::Stopped : OggEnd::Found::ReadFailed;
      break;
    }
    if (got == 0) break;  // the file ends before its size (a decode that found its real end)
    ogg_sync_wrote(&sync, static_cast<long>(got));
    fed += got;
  }
  ogg_sync_clear(&sync);
  return found;
}

}  // namespace

OggEnd FindOggEnd(const FileStream& file) {
  const int64_t size = file.Size();
  const int64_t tail = std::max<int64_t>(0, size - kOggEndTailBytes);
  int64_t lastEnd = -1;
  OggEnd::Found found = ScanPages(file, tail, size, lastEnd);
  if (found == OggEnd::Found::End && lastEnd < 0 && tail > 0) found = ScanPages(file, 0, size, lastEnd);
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
