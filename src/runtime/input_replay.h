#pragma once
// Input replay: the eight virtual inputs of every frame (four directions,
// four action buttons) recorded as a run-length list that begins with the
// random generator's seed, and fed back frame by frame in playback.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Entry codes: 1 to 240 are a mask held for that many frames (241 to 249 do
// not occur), 0 a run used up by playback; 250 and above carry a 32-bit value.
inline constexpr uint8_t REPLAY_CODE_SEED = 250;        // a record begins with the generator's state
inline constexpr uint8_t REPLAY_CODE_SEED_CHECK = 251;  // the live state must match in playback
inline constexpr uint8_t REPLAY_CODE_FIRST_VALUE = 250;
inline constexpr int32_t REPLAY_LONGEST_RUN = 240;
// Seed checks among the first entries are not compared.
inline constexpr size_t REPLAY_FIRST_CHECKED_ENTRY = 10;

// Mask bits: 0 up, 1 down, 2 left, 3 right, 4 to 7 action buttons 1 to 4.
uint8_t ReplayMask(bool up, bool down, bool left, bool right, bool button1, bool button2, bool button3,
                   bool button4);

class Vizu_Replay {
 public:
  // An empty record whose first entry is the generator's current state.
  Vizu_Replay();

  // Records one live frame with input mask `mask`.
  void RecordFrame(uint8_t mask);
  // Stores the pending run, if any, and clears it.
  void FlushRun();
  // The inputs of the next recorded frame. Past the end of the record the
  // end is reported, g_replayFinished is set and every input is off.
  void PlayFrame(bool& up, bool& down, bool& left, bool& right, bool& button1, bool& button2, bool& button3,
                 bool& button4);
  // Loads the record's save form from `save` at `position`: a present byte
  // (1: a record follows; anything else leaves this record as it is), a
  // little-endian int32 count, then per entry a code byte and a value (int32
  // for codes from 250, else one byte). False when the data ends early
  // (entries read so far are kept) or the count cannot fit what remains
  // (this record is left as it is): the save is damaged.
  bool Read(std::span<const uint8_t> save, size_t& position);

  uint8_t runMask = 0;       // mask of the run being recorded
  int32_t runLength = 0;     // frames recorded with runMask and not yet stored
  std::vector<uint8_t> codes;
  std::vector<int32_t> values;  // one per code
  int32_t readIndex = 0;     // next entry to play
  int32_t framesPlayed = 0;  // shown by the debug information as the replay frame
};

extern Vizu_Replay g_replay;
// Inputs come from g_replay (set by the save manager when playback starts).
extern uint8_t g_replayPlaying;
// The record has ended.
extern uint8_t g_replayFinished;
