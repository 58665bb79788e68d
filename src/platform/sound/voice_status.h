#pragma once
// What the audio thread tells the game thread about one voice, without locks.
#include <atomic>
#include <cstdint>

namespace platform {

struct VoiceStatus {
  std::atomic<int64_t> frame{0};            // source frame the voice has reached
  std::atomic<uint32_t> endedPlay{0};       // serial of the last play that ran to its end
  std::atomic<uint64_t> appliedCommand{0};  // serial of the last command the audio thread applied
  std::atomic<int64_t> bufferBytes{0};      // bytes of the buffer a streamed voice is read ahead into
};

}  // namespace platform
