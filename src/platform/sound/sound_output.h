#pragma once
// Plays a mixer through an audio device.
#include "platform/audio/audio_output.h"
#include "platform/sound/sound_mixer.h"

namespace platform {

// Opens `device` at the mixer's output rate with a callback that renders the
// mixer. The device must be closed before the mixer is destroyed. False if
// the device cannot be opened; the game then goes on without sound.
bool PlayMixerThrough(AudioOutput& device, SoundMixer& mixer, int framesPerBuffer = 1024);

}  // namespace platform
