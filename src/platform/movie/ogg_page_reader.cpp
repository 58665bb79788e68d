/*
 * Finds Ogg pages by feeding libogg's sync buffer from the source in chunks, while tracking the
 * offset of each page, which libogg does not report.
 */
#include "platform/movie/ogg_page_reader.h"

namespace platform {
namespace {

constexpr long kChunk = 64 * 1024;

}  // namespace

OggPageReader::OggPageReader(MovieSource& source, int64_t offset)
    : source_(source), readTo_(offset), position_(offset) {
  ogg_sync_init(&sync_);
}

OggPageReader::~OggPageReader() { ogg_sync_clear(&sync_); }

bool OggPageReader::Next(ogg_page& page, int64_t& pageOffset) {
  while (true) {
    const long found = ogg_sync_pageseek(&sync_, &page);
    if (found > 0) {
      pageOffset = position_;
      position_ += found;
      return true;
    }
    // A negative result counts skipped bytes, so subtracting it moves forward: from 1000, a result
    // of -24 gives 1024.
    if (found < 0) {
      skipped_ = true;
      position_ -= found;
      continue;
    }
    char* buffer = ogg_sync_buffer(&sync_, kChunk);
    if (!buffer) return false;
    const int64_t got = source_.ReadAt(readTo_, buffer, kChunk);
    if (got <= 0) return false;
    ogg_sync_wrote(&sync_, static_cast<long>(got));
    readTo_ += got;
  }
}

}  // namespace platform
