#pragma once
// A 16-bit stereo WAV file written as the sound arrives. What is on the disk
// is a whole WAV file at every moment: the header is written when the file
// is made, and after each piece of sound (its samples first, then the sizes
// in the header), so the file is readable however the program ends, even
// killed halfway. Written through the system's calls, never held in a
// stream's buffer.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/owned_descriptor.h"

namespace platform {

class WavCapture {
 public:
  // Makes `file` (emptied when it is there) with a header of no sound at
  // `rate` frames a second. False when it cannot be made or written (see
  // Failure).
  bool Open(const std::filesystem::path& file, int rate);
  bool IsOpen() const { return file_.valid(); }
  // The rate of the sound that follows, written into the header.
  void SetRate(int rate);
  // Appends `frames` stereo frames of `samples` (left, right, ...), clamped
  // to -1..1. A file that can no longer be written, or that would pass the
  // 4 GiB a WAV file can describe, takes no more; what it holds stays whole.
  void Append(const float* samples, int frames);
  uint32_t Frames() const { return frames_; }
  // Why the capture does not hold all the sound it was given (its file could
  // not be made or written, a file size limit or a full disk among the
  // causes, or it would pass 4 GiB); empty while it holds all of it.
  const std::string& Failure() const { return failure_; }

 private:
  bool WriteHeader();
  // Takes no more sound, for `why`.
  void Stop(std::string why);
  // Stops for the error of the write that fell short.
  void StopAfterShortWrite();

  OwnedDescriptor file_;
  int rate_ = 0;
  uint32_t frames_ = 0;
  std::string failure_;
};

}  // namespace platform
