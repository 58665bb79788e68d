#pragma once
// What a loaded sound holds, shared by the handle that loaded it and its
// duplicates: either every frame decoded (sound effects) or the compressed
// file image that each voice decodes while it plays (music and ambience).
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Loop tags found in a file's comments ("LOOPSTART=", "LOOPLENGTH="), in
// frames of the file's own rate; 0 when absent.
struct LoopTags {
  int64_t start = 0;
  int64_t length = 0;
};

struct SoundData {
  int rate = 0;          // frames per second of the source
  int64_t frames = 0;    // length in frames; may shrink if a stream turns out damaged
  LoopTags tags;
  std::vector<float> samples;                          // interleaved stereo, when decoded whole
  std::shared_ptr<const std::vector<uint8_t>> image;   // the file image, when streamed

  bool Streamed() const { return image != nullptr; }
};

}  // namespace platform
