// Fuzz target: our WAV reader (PCM, float and ADPCM). Whatever the bytes,
// it opens or says why; an opened file reads to its end and seeks, never
// giving more frames than asked for.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"

namespace {

// Enough frames to pass through several blocks of every kind; damaged
// lengths can claim far more.
constexpr int64_t kMostFramesRead = 1 << 16;
constexpr int kChunkFrames = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::SoundFile file = platform::FileStream::FromMemory(std::vector<uint8_t>(data, data + size));
  std::string error;
  std::unique_ptr<platform::Decoder> decoder = platform::OpenWavDecoder(file, error);
  if (!decoder) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::vector<float> stereo(2 * kChunkFrames);
  for (int pass = 0; pass < 2; ++pass) {
    int64_t read = 0;
    while (read < kMostFramesRead) {
      const int got = decoder->Read(stereo.data(), kChunkFrames);
      if (got < 0 || got > kChunkFrames) std::abort();
      if (got == 0) break;
      read += got;
    }
    decoder->Seek(decoder->Info().frames / 2);
  }
  return 0;
}
