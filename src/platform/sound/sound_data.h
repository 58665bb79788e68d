#pragma once
// What a loaded sound holds, shared by the handle that loaded it and its
// duplicates: either every frame decoded (sound effects) or the sound file
// that each voice decodes while it plays (music and ambience).
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class FileStream;

// A sound file as the decoders read it: a file on disk read where it lies,
// or bytes in memory (FileStream::FromMemory). One file serves every decoder
// of a loaded sound and of its duplicates, each at a position of its own.
using SoundFile = std::shared_ptr<const FileStream>;

// Loop tags found in a file's comments ("LOOPSTART=", "LOOPLENGTH="), in
// frames of the file's own rate; 0 when absent.
struct LoopTags {
  int64_t start = 0;
  int64_t length = 0;
};

struct SoundData {
  int rate = 0;          // frames per second of the source
  int64_t frames = 0;    // length in frames; may shrink if a stream turns out damaged
  // False for a sound played from a file whose end is not read yet (see
  // SoundLength::AsPlayed): `frames` is kLengthNotYetKnown, and each voice
  // ends, or loops, where the frames run out.
  bool lengthKnown = true;
  LoopTags tags;
  std::vector<float> samples;  // interleaved stereo, when decoded whole
  SoundFile file;              // the sound file, when streamed
  bool decodedWhilePlaying = false;  // streamed from elsewhere than a sound file (a movie's track)

  bool Streamed() const { return file != nullptr || decodedWhilePlaying; }
};

}  // namespace platform
