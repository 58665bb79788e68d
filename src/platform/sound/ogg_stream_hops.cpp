#include "platform/sound/ogg_stream_hops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system/step_stops.h"

namespace platform {
namespace {

constexpr int64_t kHeaderBytes = 27;
constexpr int64_t kLongestHeader = kHeaderBytes + 255;  // with its lacing values
constexpr int64_t kWindowBytes = 64 * 1024;

}  // namespace

OggHops HopToAStreamBegun(const FileStream& file, int64_t firstPage, int64_t end) {
  const int64_t size = file.Size();
  end = std::min(end, size);
  std::vector<uint8_t> window(kWindowBytes);
  int64_t windowAt = 0;
  int64_t held = 0;
  bool inFirstPages = true;
  for (int64_t at = firstPage; at < end;) {
    // The header with its lacing values, within the window held, or from a
    // window read anew from it on.
    if (at + kLongestHeader > windowAt + held && windowAt + held < size) {
      if (StopBeforeStep(StoppableWork::SoundDecode)) return OggHops::Stopped;
      windowAt = at;
      // No further than the last header hopped to can reach.
      held = file.ReadAt(at, window.data(), std::min({kWindowBytes, size - at, end + kLongestHeader - at}));
      if (held < 0) return StopRequested() ? OggHops::Stopped : OggHops::ReadFailed;
    }
    const uint8_t* header = window.data() + (at - windowAt);
    const int64_t have = windowAt + held - at;
    if (have < kHeaderBytes || std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) return OggHops::CannotTell;
    const int segments = header[26];
    if (have < kHeaderBytes + segments) return OggHops::CannotTell;
    const bool first = (header[5] & 2) != 0;
    if (first && !inFirstPages) return OggHops::StreamBegins;
    inFirstPages = first;
    int64_t body = 0;
    for (int i = 0; i < segments; ++i) body += header[kHeaderBytes + i];
    at += kHeaderBytes + segments + body;
  }
  return OggHops::NoStreamBegins;
}

}  // namespace platform
