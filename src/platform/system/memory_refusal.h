#pragma once
// Where the game's work begins (an event command, a file's load, a frame's
// step), a request for memory that fails inside it is a refusal of that work,
// never the end of the program: the work stops where the request failed, its
// caller reports it in the terms of its kind and the game goes on. One such
// place per boundary, not a guard around every allocation.
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {

// Runs `work`; false when a request for memory failed inside it (no memory
// left, or a size past what a container may hold), which ended it there.
template <typename Work>
[[nodiscard]] bool RanWithinMemory(Work&& work) {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// Work off the game's thread whose request for memory failed is refused
// there and noted here; the game's thread takes the notes at its next frame
// and reports them, as work it can show a box for.
enum class RefusedWork : unsigned {
  SoundReadAhead = 1u << 0,  // a streamed sound's read-ahead: the sound ended where its reading stopped
  SoundMixing = 1u << 1,     // the audio device's mix: that part of the sound was silence
};
void NoteRefusedOffThread(RefusedWork work);
// The kinds of work noted since the last call (RefusedWork bits), cleared.
unsigned TakeRefusedOffThread();

}  // namespace platform
