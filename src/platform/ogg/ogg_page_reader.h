#pragma once
// The Ogg pages of a file, read forward once from a given offset. Bytes that
// are not a page (damage, padding, a false "OggS" whose checksum fails, a
// header of another version or with flags the format does not have) are
// skipped. A capture whose page would run past the end of the source ends
// the pages there, as libogg's reading of a file ends at it (it waits for
// the bytes claimed): what follows it is no page of the file to a reader
// that reads it from its start. A capture is looked for as memchr looks for
// a byte; only the bytes a header found claims as its page are put through
// the checksum and only its lacing values are added up, each byte once
// however many false pages claim it (the checksums and sums of the prefixes
// are kept over the stretch claimed; see ogg_checksum.h). The reader holds
// the page being put together and one chunk of the file beyond it, never
// more: a page is at most 65,307 bytes.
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
  // The sum of the `count` lacing values held from `from` on.
  int64_t LacingTotal(int64_t from, int count);
  // Whether the `length` bytes held from `at` are a page whose checksum holds.
  bool ChecksumHolds(int64_t at, int64_t length);
  // The checksum of the bytes held from checksumFrom_ to `offset`.
  uint32_t PrefixChecksum(int64_t offset);

  OggByteSource& source_;
  std::optional<StoppableWork> stopWork_;
  std::vector<uint8_t> bytes_;  // the source's bytes from start_ on
  int64_t start_;
  int64_t scan_;  // where the search for the next page begins
  // Over the stretch claimed by the headers found so far: the checksum of
  // the bytes from checksumFrom_ to each eighth byte after it...
  int64_t checksumFrom_ = 0;
  std::vector<uint32_t> checksums_;
  // ...and the sum of the bytes from sumFrom_ to each byte after it.
  int64_t sumFrom_ = 0;
  std::vector<uint32_t> sums_;
  bool sourceEnded_ = false;
  bool skipped_ = false;
  Ending ended_ = Ending::NotYet;
};

}  // namespace platform
