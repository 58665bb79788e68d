#include "platform/ogg/ogg_page_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/ogg/ogg_checksum.h"

namespace platform {
namespace {

constexpr int64_t kChunk = 64 * 1024;
constexpr int64_t kHeaderBytes = 27;
// The checksums of the prefixes are kept at every this many bytes; one
// between is worked out from the one before it.
constexpr int64_t kChecksumStep = 8;

uint32_t LittleEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

OggPageReader::OggPageReader(OggByteSource& source, int64_t offset, std::optional<StoppableWork> stopWork)
    : source_(source), stopWork_(stopWork), start_(offset), scan_(offset) {}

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
  return true;
}

bool OggPageReader::Hold(int64_t end) {
  while (start_ + static_cast<int64_t>(bytes_.size()) < end)
    if (!ReadMore()) return false;
  return true;
}

void OggPageReader::DropBefore(int64_t offset) {
  // The bytes a kept checksum starts from stay, with those after them.
  if (!checksums_.empty() && checksumFrom_ < offset) {
    const auto steps = static_cast<size_t>((offset - checksumFrom_) / kChecksumStep);
    if (steps + 1 >= checksums_.size()) {
      checksums_.clear();
    } else {
      checksums_.erase(checksums_.begin(), checksums_.begin() + static_cast<ptrdiff_t>(steps));
      checksumFrom_ += static_cast<int64_t>(steps) * kChecksumStep;
      offset = checksumFrom_;
    }
  }
  if (!sums_.empty() && sumFrom_ < offset) {
    const auto drop = static_cast<size_t>(offset - sumFrom_);
    if (drop >= sums_.size()) {
      sums_.clear();
    } else {
      sums_.erase(sums_.begin(), sums_.begin() + static_cast<ptrdiff_t>(drop));
      sumFrom_ = offset;
    }
  }
  const auto drop = static_cast<size_t>(offset - start_);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(drop));
  start_ = offset;
}

int64_t OggPageReader::LacingTotal(int64_t from, int count) {
  // Sums are kept from where the last claim began; a claim past them starts anew.
  if (sums_.empty() || from < sumFrom_ || from > sumFrom_ + static_cast<int64_t>(sums_.size()) - 1) {
    sumFrom_ = from;
    sums_.assign(1, 0);
  }
  const int64_t end = from + count;
  for (int64_t at = sumFrom_ + static_cast<int64_t>(sums_.size()) - 1; at < end; ++at)
    sums_.push_back(sums_.back() + *At(at));
  // The sums run on past 2^32 over a long stretch of claims; the difference
  // of two, at most 255 x 255, is right modulo 2^32.
  return sums_[static_cast<size_t>(end - sumFrom_)] - sums_[static_cast<size_t>(from - sumFrom_)];
}

uint32_t OggPageReader::PrefixChecksum(int64_t offset) {
  const auto step = static_cast<size_t>((offset - checksumFrom_) / kChecksumStep);
  while (checksums_.size() <= step) {
    const int64_t from = checksumFrom_ + static_cast<int64_t>(checksums_.size() - 1) * kChecksumStep;
    checksums_.push_back(OggChecksumOn(checksums_.back(), At(from), kChecksumStep));
  }
  const int64_t stepAt = checksumFrom_ + static_cast<int64_t>(step) * kChecksumStep;
  return OggChecksumOn(checksums_[step], At(stepAt), static_cast<size_t>(offset - stepAt));
}

bool OggPageReader::ChecksumHolds(int64_t at, int64_t length) {
  // Kept from where the last claim began; a page past them starts anew, so
  // the bytes between claims are never put through the checksum.
  const int64_t kept = checksumFrom_ + (static_cast<int64_t>(checksums_.size()) - 1) * kChecksumStep;
  if (checksums_.empty() || at < checksumFrom_ || at > kept) {
    checksumFrom_ = at;
    checksums_.assign(1, 0);
  }
  const uint32_t before = PrefixChecksum(at);
  const uint32_t through = PrefixChecksum(at + length);
  return OggPageChecksumBetween(before, through, At(at) + 22, length) == LittleEndian32(At(at) + 22);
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
    // A page: its header, its lacing values, its body, and a checksum that
    // holds; version 0, and no flags but those of a continued packet, a
    // first page and a last one. A capture whose claim runs past the end of
    // the source ends the pages, as it ends libogg's, which waits for the
    // bytes it claims.
    bool claimHeld = Hold(at + kHeaderBytes);
    int64_t total = 0;
    if (claimHeld) {
      const int segments = At(at)[26];
      claimHeld = Hold(at + kHeaderBytes + segments);
      if (claimHeld) {
        total = kHeaderBytes + segments + LacingTotal(at + kHeaderBytes, segments);
        claimHeld = Hold(at + total);
      }
    }
    if (ended_ != Ending::NotYet) return false;  // a stop or a failed read while the page was read
    if (!claimHeld) {
      skipped_ = true;
      ended_ = Ending::EndOfSource;
      return false;
    }
    const bool pageFound = At(at)[4] == 0 && At(at)[5] <= 7 && ChecksumHolds(at, total);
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
