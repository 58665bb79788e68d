#include "data/archive/decoded_entry_source.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/system/step_stops.h"

namespace archive {

namespace {

// Decoded between two asks of the stop.
constexpr size_t kStepBytes = size_t{1} << 20;

}  // namespace

DecodedEntrySource::DecodedEntrySource(Restart restart, uint64_t size) : restart_(std::move(restart)), size_(size) {}

bool DecodedEntrySource::PullInto(std::span<uint8_t> out) const {
  while (!out.empty()) {
    if (platform::StopBeforeStep(platform::StoppableWork::ArchiveDecode)) return false;
    const std::span<uint8_t> step = out.first(std::min(out.size(), kStepBytes));
    size_t filled = 0;
    while (filled < step.size()) {
      const int64_t got = (*pull_)(step.subspan(filled));
      if (got <= 0) return false;
      filled += static_cast<size_t>(got);
    }
    position_ += step.size();
    // The last kKeptBehind bytes are kept; the vector is trimmed only once
    // it holds twice that, so each byte is moved about once.
    if (step.size() >= kKeptBehind) kept_.clear();
    const size_t from = step.size() > kKeptBehind ? step.size() - kKeptBehind : 0;
    kept_.insert(kept_.end(), step.begin() + static_cast<std::ptrdiff_t>(from), step.end());
    if (kept_.size() > 2 * kKeptBehind)
      kept_.erase(kept_.begin(), kept_.end() - static_cast<std::ptrdiff_t>(kKeptBehind));
    out = out.subspan(step.size());
  }
  return true;
}

bool DecodedEntrySource::SkipTo(uint64_t offset) const {
  std::vector<uint8_t> scratch;
  while (position_ < offset) {
    scratch.resize(static_cast<size_t>(std::min<uint64_t>(offset - position_, kStepBytes)));
    if (!PullInto(scratch)) return false;
  }
  return true;
}

int64_t DecodedEntrySource::ReadAt(int64_t offset, void* buffer, int64_t bytes) const {
  if (offset < 0 || bytes < 0 || static_cast<uint64_t>(offset) > size_ ||
      static_cast<uint64_t>(bytes) > size_ - static_cast<uint64_t>(offset)) {
    return -1;
  }
  const auto at = static_cast<uint64_t>(offset);
  auto* out = static_cast<uint8_t*>(buffer);
  const std::lock_guard hold(lock_);
  try {
    if (!pull_ || at < position_ - kept_.size()) {
      pull_.reset();
      kept_.clear();
      position_ = 0;
      pull_ = restart_();
      if (!pull_) return -1;
    }
    // What lies among the bytes kept is copied from them.
    size_t done = 0;
    if (at < position_) {
      const size_t behind = static_cast<size_t>(position_ - at);
      done = std::min(behind, static_cast<size_t>(bytes));
      std::memcpy(out, kept_.data() + kept_.size() - behind, done);
    }
    if (done == static_cast<size_t>(bytes)) return bytes;
    if (!SkipTo(at + done) || !PullInto(std::span<uint8_t>(out + done, static_cast<size_t>(bytes) - done))) {
      pull_.reset();  // a failed pull cannot go on; the next read starts again
      return -1;
    }
    return bytes;
  } catch (const std::bad_alloc&) {
    pull_.reset();
    return -1;
  }
}

}  // namespace archive
