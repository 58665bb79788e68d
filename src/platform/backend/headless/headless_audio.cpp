#include "platform/backend/headless/headless_audio.h"

#include <algorithm>

namespace platform {

namespace {

// The rate a capture's header tells until the output is opened.
constexpr int kRateBeforeOpen = 44100;

}  // namespace

HeadlessAudio::~HeadlessAudio() = default;

bool HeadlessAudio::CaptureTo(const std::filesystem::path& file) {
  return capture_.Open(file, open_ ? spec_.sampleRate : kRateBeforeOpen);
}

bool HeadlessAudio::Open(const AudioSpec& spec, AudioCallback callback) {
  if (open_ || inCallback_ || !callback || spec.sampleRate <= 0 || spec.framesPerBuffer <= 0) return false;
  spec_ = spec;
  callback_ = std::move(callback);
  buffer_.assign(static_cast<size_t>(spec.framesPerBuffer) * 2, 0.0f);
  openedMicros_ = nowMicros_;
  pulled_ = 0;
  open_ = true;
  capture_.SetRate(spec.sampleRate);
  return true;
}

void HeadlessAudio::Close() {
  open_ = false;
  // A callback that closes the output is still running; it goes afterwards.
  if (!inCallback_) callback_ = nullptr;
}

// Frames that the time from opening to `micros` holds, counted from the open
// moment so that rounding never drifts however the clock is stepped.
int64_t HeadlessAudio::FramesDueAt(int64_t micros) const {
  const int64_t elapsed = micros - openedMicros_;
  return elapsed / 1'000'000 * spec_.sampleRate + elapsed % 1'000'000 * spec_.sampleRate / 1'000'000;
}

void HeadlessAudio::OnClockAdvanced(int64_t /*fromMicros*/, int64_t toMicros) {
  nowMicros_ = toMicros;
  while (open_) {
    const int64_t due = FramesDueAt(toMicros) - pulled_;
    if (due <= 0) break;
    const int frames = static_cast<int>(std::min<int64_t>(due, spec_.framesPerBuffer));
    std::fill(buffer_.begin(), buffer_.begin() + 2 * frames, 0.0f);
    pulled_ += frames;
    inCallback_ = true;
    callback_(buffer_.data(), frames);
    inCallback_ = false;
    capture_.Append(buffer_.data(), frames);
  }
  if (!open_) callback_ = nullptr;
}

}  // namespace platform
