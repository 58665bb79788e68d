#pragma once
// A sound made on the fly at the mixer's output rate (MIDI synthesis, the
// sound track of a movie), mixed in as one more voice.
namespace platform {

class MixerStream {
 public:
  virtual ~MixerStream() = default;
  // Adds `frames` interleaved stereo frames to `out`. Called on the audio thread.
  virtual void MixInto(float* out, int frames) = 0;
};

}  // namespace platform
