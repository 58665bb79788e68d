#pragma once
// The Ogg pages of a movie source, read one at a time from a given offset.
// The reader holds one chunk of the file and the page being put together,
// never more: a page is at most 65,307 bytes. Bytes that are not a page
// (damage, padding) are skipped.
#include <ogg/ogg.h>

#include <cstdint>

#include "platform/movie/movie_source.h"

namespace platform {

class OggPageReader {
 public:
  OggPageReader(MovieSource& source, int64_t offset);
  ~OggPageReader();
  OggPageReader(const OggPageReader&) = delete;
  OggPageReader& operator=(const OggPageReader&) = delete;

  // The next page and the offset it starts at; false at the end of the
  // source or when reading fails. The page's bytes stay valid until the
  // next call.
  bool Next(ogg_page& page, int64_t& pageOffset);
  // Whether bytes that were not a page have been skipped.
  bool SkippedAny() const { return skipped_; }

 private:
  MovieSource& source_;
  ogg_sync_state sync_;
  int64_t readTo_;    // where the next chunk is read from
  int64_t position_;  // the source offset of the first byte the sync has not used
  bool skipped_ = false;
};

}  // namespace platform
