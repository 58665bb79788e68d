#pragma once
// A bounded look at the end of an Ogg file: its last bytes, where a real
// file's last page lies, read page by page, to find where the stream a sound
// began with ends without reading the file through. The look asks the
// program's stop before each page.
#include <cstdint>

#include "platform/files/file_stream.h"

namespace platform {

struct OggTail {
  enum class Found { Pages, NoPage, Stopped, ReadFailed };
  Found found = Found::NoPage;
  int lastSerial = 0;          // of the last page
  int64_t lastGranule = -1;    // the last granule position of stream `serial` among the pages
  // A stream begins among them other than the one `serial` began with at
  // `firstPage` (a chained file, or one joined to itself).
  bool anotherStreamBegins = false;
};

// The bytes looked at: more than the longest page.
inline constexpr int64_t kOggTailBytes = 256 * 1024;

OggTail LookAtOggTail(const FileStream& file, int serial, int64_t firstPage);

}  // namespace platform
