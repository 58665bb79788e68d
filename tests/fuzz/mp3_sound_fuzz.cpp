// Fuzz target: a whole file as an MP3 sound, opened as a file is and as a
// packed file decoded as it is read is (left unscanned where it can be).
// Whatever the bytes, each open plays or says why; an opened sound reads a
// while, seeks near its end, to its middle and back to its start, and
// never gives more frames than asked for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decoded_as_read_bytes.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"

namespace {

constexpr int64_t kMostFramesRead = 1 << 16;
constexpr int kChunkFrames = 1024;

void ReadAWhile(platform::Decoder& decoder) {
  std::vector<float> stereo(2 * kChunkFrames);
  int64_t read = 0;
  while (read < kMostFramesRead) {
    const int got = decoder.Read(stereo.data(), kChunkFrames);
    if (got < 0 || got > kChunkFrames) std::abort();
    if (got == 0) break;
    read += got;
  }
}

void Play(const platform::SoundFile& file, platform::SoundLength length) {
  std::string error;
  std::unique_ptr<platform::Decoder> decoder = platform::OpenMp3Decoder(file, error, length);
  if (!decoder) {
    if (error.empty()) std::abort();
    return;
  }
  const platform::DecoderInfo& info = decoder->Info();
  if (info.rate <= 0 || info.channels <= 0 || info.frames < 0) std::abort();
  if (!info.lengthKnown && info.frames != platform::kLengthNotYetKnown) std::abort();
  ReadAWhile(*decoder);
  // A sound whose length is not known is sought past what was read.
  const int64_t known = info.lengthKnown ? info.frames : 3 * kMostFramesRead;
  for (const int64_t frame : {known - 2000, known / 2, int64_t{0}}) {
    if (frame < 0) continue;
    decoder->Seek(frame);
    ReadAWhile(*decoder);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Play(platform::FileStream::FromMemory(std::vector<uint8_t>(data, data + size)), platform::SoundLength::AtOpen);
  auto packed = std::make_unique<fuzzing::DecodedAsReadBytes>(data, size);
  Play(platform::FileStream::FromSource(std::move(packed), static_cast<int64_t>(size)),
       platform::SoundLength::AsPlayed);
  return 0;
}
