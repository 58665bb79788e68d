#pragma once
// A request from the game thread to the audio thread.
#include <cstdint>
#include <memory>

#include "platform/sound/mix_voice.h"
#include "platform/sound/mixer_stream.h"

namespace platform {

struct MixerCommand {
  enum class Op { Add, Remove, RemoveAll, Play, Stop, SetPosition, SetLoop, SetFrequency, SetGain, Attach, Detach };

  explicit MixerCommand(Op what) : op(what) {}

  Op op;
  int handle = 0;
  uint64_t serial = 0;
  int64_t first = 0;   // position, loop start, frequency, play serial
  int64_t second = 0;  // loop end
  float gain = 0.0f;
  bool looping = false;
  bool fromStart = false;
  std::unique_ptr<MixVoice> voice;        // Add
  std::shared_ptr<MixerStream> stream;    // Attach, Detach
};

}  // namespace platform
