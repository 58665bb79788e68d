#pragma once
// The bytes of a packed sound file decoded as it is read (see
// FileStream::DecodesToReadAhead): a sound opened to be played
// (SoundLength::AsPlayed) leaves its end unread and ends where its packets
// or frames run out. Given a counter, it notes the furthest byte any read
// reached. And the bytes of a packed file whose reads fail at the
// program's stop.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/sound/sound_data.h"
#include "platform/system/step_stops.h"

namespace platform::testing {

class DecodedAsRead final : public ByteSource {
 public:
  explicit DecodedAsRead(std::vector<uint8_t> bytes, std::atomic<int64_t>* furthest = nullptr)
      : bytes_(std::move(bytes)), furthest_(furthest) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    if (furthest_ != nullptr) {
      int64_t seen = furthest_->load();
      while (offset + bytes > seen && !furthest_->compare_exchange_weak(seen, offset + bytes)) {
      }
    }
    return bytes;
  }
  bool DecodesToReadAhead() const override { return true; }

 private:
  std::vector<uint8_t> bytes_;
  std::atomic<int64_t>* furthest_;
};

// The bytes of a packed file whose reads fail once the program is ending,
// as a packed file's decode ends at the stop.
class FailingAtTheStop final : public ByteSource {
 public:
  explicit FailingAtTheStop(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    if (StopRequested()) return -1;
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    return bytes;
  }

 private:
  std::vector<uint8_t> bytes_;
};

inline SoundFile DecodedAsReadFile(const std::vector<uint8_t>& bytes) {
  return FileStream::FromSource(std::make_unique<DecodedAsRead>(bytes), static_cast<int64_t>(bytes.size()));
}

inline SoundFile DecodedAsReadFile(const std::vector<uint8_t>& bytes, std::atomic<int64_t>& furthest) {
  return FileStream::FromSource(std::make_unique<DecodedAsRead>(bytes, &furthest),
                                static_cast<int64_t>(bytes.size()));
}

}  // namespace platform::testing
