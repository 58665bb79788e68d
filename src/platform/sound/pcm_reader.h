/*
 * Copies stereo frames out of a shared sample array into the caller's buffer, from a cursor that
 * Read advances and Seek places.
 */
#pragma once
// Reads frames out of a sound decoded whole.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/sound/sample_reader.h"
#include "platform/sound/sound_data.h"

namespace platform {

class PcmReader final : public SampleReader {
 public:
  explicit PcmReader(std::shared_ptr<const SoundData> data) : data_(std::move(data)) {}

  int Read(float* stereo, int frames) override {
    const int64_t total = static_cast<int64_t>(data_->samples.size() / 2);
    // With 100 frames in all, 90 passed and 32 asked for, 10 are copied; at the end it is 0.
    const int64_t count = std::clamp<int64_t>(total - frame_, 0, frames);
    if (count > 0) std::memcpy(stereo, data_->samples.data() + 2 * frame_, static_cast<size_t>(count) * 2 * sizeof(float));
    frame_ += count;
    return static_cast<int>(count);
  }

  bool Seek(int64_t frame) override {
    // The total itself is a valid position.
    if (frame < 0 || frame > static_cast<int64_t>(data_->samples.size() / 2)) return false;
    frame_ = frame;
    return true;
  }

 private:
  std::shared_ptr<const SoundData> data_;
  int64_t frame_ = 0;
};

}  // namespace platform
