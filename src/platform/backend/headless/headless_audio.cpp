#include "platform/backend/headless/headless_audio.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

void PutLE(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
}

// The 44-byte header of a 16-bit stereo WAV file holding `frames` frames.
void WriteWavHeader(std::ofstream& out, int rate, uint32_t frames) {
  out.seekp(0);
  out.write("RIFF", 4);
  PutLE(out, 36 + frames * 4, 4);
  out.write("WAVEfmt ", 8);
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);
  PutLE(out, 2, 2);
  PutLE(out, static_cast<uint32_t>(rate), 4);
  PutLE(out, static_cast<uint32_t>(rate) * 4, 4);
  PutLE(out, 4, 2);
  PutLE(out, 16, 2);
  out.write("data", 4);
  PutLE(out, frames * 4, 4);
}

}  // namespace

HeadlessAudio::~HeadlessAudio() = default;

bool HeadlessAudio::CaptureTo(const std::filesystem::path& file) {
  capture_.open(file, std::ios::binary | std::ios::trunc);
  if (!capture_) return false;
  capturedFrames_ = 0;
  captureRate_ = open_ ? spec_.sampleRate : 0;
  WriteWavHeader(capture_, captureRate_, 0);
  return static_cast<bool>(capture_);
}

void HeadlessAudio::CaptureBuffer(int frames) {
  if (!capture_.is_open()) return;
  if (captureRate_ != spec_.sampleRate) captureRate_ = spec_.sampleRate;
  capture_.seekp(0, std::ios::end);
  for (int i = 0; i < 2 * frames; ++i) {
    const float clamped = std::clamp(buffer_[static_cast<size_t>(i)], -1.0f, 1.0f);
    PutLE(capture_, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))), 2);
  }
  capturedFrames_ += static_cast<uint32_t>(frames);
  WriteWavHeader(capture_, captureRate_, capturedFrames_);
  capture_.flush();
}

bool HeadlessAudio::Open(const AudioSpec& spec, AudioCallback callback) {
  if (open_ || inCallback_ || !callback || spec.sampleRate <= 0 || spec.framesPerBuffer <= 0) return false;
  spec_ = spec;
  callback_ = std::move(callback);
  buffer_.assign(static_cast<size_t>(spec.framesPerBuffer) * 2, 0.0f);
  openedMicros_ = nowMicros_;
  pulled_ = 0;
  open_ = true;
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
    CaptureBuffer(frames);
  }
  if (!open_) callback_ = nullptr;
}

}  // namespace platform
