#include "platform/ogg/ogg_page_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/ogg/ogg_checksum.h"

namespace platform {
namespace {

constexpr int64_t kChunk = 64 * 1024;
constexpr int64_t kHeaderBytes = 27;

uint32_t LittleEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

OggPageReader::OggPageReader(OggByteSource& source, int64_t offset, std::optional<StoppableWork> stopWork)
    : source_(source), stopWork_(stopWork), checksums_{0}, start_(offset), scan_(offset) {}

bool OggPageReader::ReadMore() {
  if (sourceEnded_ || ended_ != Ending::NotYet) return false;
  if (stopWork_ && StopBeforeStep(*stopWork_)) {
    ended_ = Ending::Stopped;
    return false;
  }
  const size_t held = bytes_.size();
  bytes_.resize(held + static_cast<size_t>(kChunk));
  const int64_t got = source_.ReadAt(start_ + static_cast<int64_t>(held), bytes_.data() + held, kChunk);
  bytes_.resize(held + static_cast<size_t>(std::max<int64_t>(got, 0)));
  if (got < 0) {
    ended_ = stopWork_ && StopRequested() ? Ending::Stopped : Ending::ReadFailed;
    return false;
  }
  if (got == 0) {
    sourceEnded_ = true;
    return false;
  }
  checksums_.resize(bytes_.size() + 1);
  for (size_t i = held; i < bytes_.size(); ++i) checksums_[i + 1] = OggChecksumOn(checksums_[i], &bytes_[i], 1);
  return true;
}

bool OggPageReader::Hold(int64_t end) {
  while (start_ + static_cast<int64_t>(bytes_.size()) < end)
    if (!ReadMore()) return false;
  return true;
}

void OggPageReader::DropBefore(int64_t offset) {
  const auto drop = static_cast<size_t>(offset - start_);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(drop));
  checksums_.erase(checksums_.begin(), checksums_.begin() + static_cast<ptrdiff_t>(drop));
  start_ = offset;
}

bool OggPageReader::Next(ogg_page& page, int64_t& pageOffset) {
  if (ended_ != Ending::NotYet) return false;
  if (stopWork_ && StopBeforeStep(*stopWork_)) {
    ended_ = Ending::Stopped;
    return false;
  }
  while (true) {
    // What lies before the search is done with.
    if (scan_ - start_ >= kChunk) DropBefore(scan_);
    const int64_t held = start_ + static_cast<int64_t>(bytes_.size());
    // The next "OggS" among the bytes held.
    int64_t at = scan_;
    while (at + 4 <= held && std::memcmp(At(at), "OggS", 4) != 0) {
      const void* next = std::memchr(At(at + 1), 'O', static_cast<size_t>(held - at - 1));
      at = next ? start_ + (static_cast<const uint8_t*>(next) - bytes_.data()) : held;
    }
    if (at + 4 > held) {
      // None: keep the last bytes, which may begin one, and read on.
      const int64_t keep = std::max(scan_, held - 3);
      if (keep > scan_) skipped_ = true;
      scan_ = keep;
      if (ReadMore()) continue;
      if (ended_ == Ending::NotYet) ended_ = Ending::EndOfSource;
      if (held > scan_) skipped_ = true;
      return false;
    }
    if (at > scan_) skipped_ = true;
    scan_ = at;
    // A page: its header, its lacing values, its body, and a checksum that holds.
    bool pageFound = false;
    int64_t total = 0;
    // Version 0, and no flags but those of a continued packet, a first
    // page and a last one.
    if (Hold(at + kHeaderBytes) && At(at)[4] == 0 && At(at)[5] <= 7) {
      const int segments = At(at)[26];
      if (Hold(at + kHeaderBytes + segments)) {
        int64_t body = 0;
        for (int i = 0; i < segments; ++i) body += At(at + kHeaderBytes)[i];
        total = kHeaderBytes + segments + body;
        if (Hold(at + total)) {
          const size_t from = static_cast<size_t>(at - start_);
          pageFound = OggPageChecksumBetween(checksums_[from], checksums_[from + static_cast<size_t>(total)],
                                             At(at) + 22, total) == LittleEndian32(At(at) + 22);
        }
      }
    }
    if (ended_ != Ending::NotYet) return false;  // a stop or a failed read while the page was read
    if (!pageFound) {
      skipped_ = true;
      scan_ = at + 1;
      continue;
    }
    uint8_t* header = bytes_.data() + (at - start_);
    page.header = header;
    page.header_len = static_cast<long>(kHeaderBytes + header[26]);
    page.body = header + page.header_len;
    page.body_len = static_cast<long>(total - page.header_len);
    pageOffset = at;
    scan_ = at + total;
    return true;
  }
}

}  // namespace platform
