#include "platform/sound/sound_output.h"

namespace platform {

bool PlayMixerThrough(AudioOutput& device, SoundMixer& mixer, int framesPerBuffer) {
  AudioSpec spec;
  spec.sampleRate = mixer.OutputRate();
  spec.framesPerBuffer = framesPerBuffer;
  return device.Open(spec, [&mixer](float* samples, int frames) { mixer.Render(samples, frames); });
}

}  // namespace platform
