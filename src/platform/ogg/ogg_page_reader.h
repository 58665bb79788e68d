#pragma once
// The Ogg pages of a file, read forward once from a given offset. Bytes that
// are not a page (damage, padding, a false "OggS" whose checksum fails, a
// header of another version or with flags the format does not have) are
// skipped; each byte is read and put through the checksum once, whatever
// the headers of false pages around it claim (see ogg_checksum.h). The
// reader holds the page being put together and one chunk of the file
// beyond it, never more: a page is at most 65,307 bytes.
//
// A reader given a work asks the program's stop before each page and each
// chunk it reads, and ends there.
#include <ogg/ogg.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ogg/ogg_byte_source.h"
#include "platform/system/step_stops.h"

namespace platform {

class OggPageReader {
 public:
  static constexpr int64_t kLargestPage = 27 + 255 + 255 * 255;

  OggPageReader(OggByteSource& source, int64_t offset, std::optional<StoppableWork> stopWork = std::nullopt);
  OggPageReader(const OggPageReader&) = delete;
  OggPageReader& operator=(const OggPageReader&) = delete;

  // The next page and the offset it starts at; false at the end of the
  // source, when reading fails or at the stop (Ended tells which). The
  // page's bytes stay valid until the next call.
  bool Next(ogg_page& page, int64_t& pageOffset);
  // Whether bytes that were not a page have been skipped.
  bool SkippedAny() const { return skipped_; }

  enum class Ending { NotYet, EndOfSource, ReadFailed, Stopped };
  Ending Ended() const { return ended_; }
  // Where the search for the next page begins.
  int64_t Position() const { return scan_; }

 private:
  // Reads the next chunk; false at the end of the source or when it fails.
  bool ReadMore();
  // Whether the bytes up to offset `end` are held, reading as needed; false
  // when the source ends (or fails) before.
  bool Hold(int64_t end);
  void DropBefore(int64_t offset);
  const uint8_t* At(int64_t offset) const { return bytes_.data() + (offset - start_); }

  OggByteSource& source_;
  std::optional<StoppableWork> stopWork_;
  std::vector<uint8_t> bytes_;       // the source's bytes from start_ on
  std::vector<uint32_t> checksums_;  // checksums_[i]: of the bytes read before start_ + i
  int64_t start_;
  int64_t scan_;  // where the search for the next page begins
  bool sourceEnded_ = false;
  bool skipped_ = false;
  Ending ended_ = Ending::NotYet;
};

}  // namespace platform
