#include "platform/sound/sound_output.h"

namespace platform {

bool PlayMixerThrough(AudioOutput& device, SoundMixer& mixer, int framesPerBuffer) {
  AudioSpec spec;
  spec.sampleRate = mixer.OutputRate();
  spec.framesPerBuffer = framesPerBuffer;
  // A real device never waits for a sound's file; a mix pulled by a virtual
  // clock reads what it needs, so that it comes out the same every run.
  mixer.SetRenderWaitsForFiles(!device.PullsInRealTime());
  return device.Open(spec, [&mixer](float* samples, int frames) { mixer.Render(samples, frames); });
}

}  // namespace platform
