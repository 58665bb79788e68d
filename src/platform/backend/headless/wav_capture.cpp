#include "platform/backend/headless/wav_capture.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/files/write_at.h"

namespace platform {
namespace {

constexpr int64_t kHeaderBytes = 44;
constexpr int64_t kFrameBytes = 4;  // two 16-bit samples
// The data a WAV file's sizes can describe (the RIFF size counts 36 bytes
// of header besides it).
constexpr int64_t kMostDataBytes = std::numeric_limits<uint32_t>::max() - 36;

void PutLE(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

bool WavCapture::Open(const std::filesystem::path& file, int rate) {
  file_ = OwnedDescriptor(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  rate_ = rate;
  frames_ = 0;
  failure_.clear();
  if (!file_.valid()) {
    failure_ = std::strerror(errno);
    return false;
  }
  if (WriteHeader()) return true;
  StopAfterShortWrite();
  return false;
}

void WavCapture::SetRate(int rate) {
  if (!IsOpen() || rate == rate_) return;
  rate_ = rate;
  if (!WriteHeader()) StopAfterShortWrite();
}

void WavCapture::Stop(std::string why) {
  file_ = OwnedDescriptor();
  failure_ = std::move(why);
}

void WavCapture::StopAfterShortWrite() {
  // A write that took nothing, with no error of its own, fell short all the same.
  const int error = errno;
  Stop(error != 0 ? std::strerror(error) : "the file took fewer bytes than written");
}

void WavCapture::Append(const float* samples, int frames) {
  if (!IsOpen() || frames <= 0) return;
  const int64_t dataBytes = int64_t{frames_} * kFrameBytes;
  if (dataBytes + int64_t{frames} * kFrameBytes > kMostDataBytes) {
    Stop("a WAV file holds at most 4 GiB of sound");
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(frames) * kFrameBytes);
  for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
    const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
    PutLE(&bytes[2 * i], static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))), 2);
  }
  // The samples first: until the header counts them, the file is the whole
  // WAV it was, with bytes after its data that readers pass over.
  errno = 0;
  if (WriteAt(file_.get(), bytes, static_cast<uint64_t>(kHeaderBytes + dataBytes)) != bytes.size()) {
    StopAfterShortWrite();
    return;
  }
  frames_ += static_cast<uint32_t>(frames);
  if (!WriteHeader()) StopAfterShortWrite();
}

bool WavCapture::WriteHeader() {
  errno = 0;
  const uint32_t dataBytes = frames_ * static_cast<uint32_t>(kFrameBytes);
  const auto rate = static_cast<uint32_t>(std::max(rate_, 0));
  uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutLE(header + 4, 36 + dataBytes, 4);
  PutLE(header + 16, 16, 4);  // the size of the format chunk
  PutLE(header + 20, 1, 2);   // PCM
  PutLE(header + 22, 2, 2);   // stereo
  PutLE(header + 24, rate, 4);
  PutLE(header + 28, rate * static_cast<uint32_t>(kFrameBytes), 4);
  PutLE(header + 32, static_cast<uint32_t>(kFrameBytes), 2);
  PutLE(header + 34, 16, 2);  // bits a sample
  std::copy_n("data", 4, header + 36);
  PutLE(header + 40, dataBytes, 4);
  return WriteAt(file_.get(), header, 0) == sizeof header;
}

}  // namespace platform
