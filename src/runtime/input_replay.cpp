/*
 * Packs each frame's eight inputs into a mask, stores equal masks in a row as runs, and hands them
 * back frame by frame. `codes` and `values` are filled and read in step, index for index. A run
 * being recorded stays in runMask and runLength until it reaches 240 frames, the mask changes or
 * FlushRun is called, so without a last FlushRun the closing frames are missing from the entries.
 * Playback counts the stored codes down, so it uses the record up.
 */
#include "runtime/input_replay.h"

#include <string>

#include "catalogue/message_catalog.h"
#include "catalogue/catalog_format.h"
#include "runtime/error_reporter.h"
#include "runtime/random_generator.h"

// Built before main runs: the constructor reads the generator, and a state still 0 is seeded from
// the tick count there.
Vizu_Replay g_replay;
uint8_t g_replayPlaying = 0;
uint8_t g_replayFinished = 0;

namespace {

// Entries take at least a code byte and a value byte in the save form.
constexpr size_t REPLAY_SMALLEST_ENTRY_BYTES = 2;

bool ReadByte(std::span<const uint8_t> save, size_t& position, uint8_t& byte) {
  if (position >= save.size()) return false;
  byte = save[position++];
  return true;
}

// Puts the bytes together lowest first whatever the machine's byte order: 2C 01 00 00 gives 300.
// Too few bytes move `position` to the end, so the reads after it fail too.
bool ReadInt32(std::span<const uint8_t> save, size_t& position, int32_t& value) {
  if (position > save.size() || save.size() - position < 4) {
    position = save.size();
    return false;
  }
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(save[position + i]) << (8 * i);
  position += 4;
  value = static_cast<int32_t>(bits);
  return true;
}

}  // namespace

// Up together with button 1 gives 0x01 | 0x10 = 17.
uint8_t ReplayMask(bool up, bool down, bool left, bool right, bool button1, bool button2, bool button3,
                   bool button4) {
  return static_cast<uint8_t>(up << 0 | down << 1 | left << 2 | right << 3 | button1 << 4 | button2 << 5 |
                              button3 << 6 | button4 << 7);
}

Vizu_Replay::Vizu_Replay() {
  codes.push_back(REPLAY_CODE_SEED);
  values.push_back(NextRandom(RANDOM_READ));
}

void Vizu_Replay::RecordFrame(uint8_t mask) {
  if (mask == runMask) {
    // The run is stored at 240 but runMask stays: 250 equal frames become an entry of 240 and a
    // pending run of 10. If another mask follows at once, FlushRun finds length 0 and stores
    // nothing.
    if (++runLength == REPLAY_LONGEST_RUN) {
      codes.push_back(static_cast<uint8_t>(REPLAY_LONGEST_RUN));
      values.push_back(mask);
      runLength = 0;
    }
    return;
  }
  FlushRun();
  runMask = mask;
  runLength = 1;
}

void Vizu_Replay::FlushRun() {
  if (runLength != 0) {
    codes.push_back(static_cast<uint8_t>(runLength));
    values.push_back(runMask);
  }
  runMask = 0;
  runLength = 0;
}

void Vizu_Replay::PlayFrame(bool& up, bool& down, bool& left, bool& right, bool& button1, bool& button2,
                            bool& button3, bool& button4) {
  up = down = left = right = button1 = button2 = button3 = button4 = false;
  while (readIndex >= 0 && static_cast<size_t>(readIndex) < codes.size()) {
    const size_t entry = static_cast<size_t>(readIndex);
    const uint8_t code = codes[entry];
    if (code >= REPLAY_CODE_FIRST_VALUE) {
      // The entry is used up before any report: the error box polls the
      // input itself, and so plays on from the next entry.
      ++readIndex;
      if (code == REPLAY_CODE_SEED_CHECK && entry >= REPLAY_FIRST_CHECKED_ENTRY) {
        const int32_t live = NextRandom(RANDOM_READ);
        if (values[entry] != live) {
          ReportError(true,
                      FormatCatalogText("乱数シードが違います 保存=%d 現在=%d", {values[entry], live}),
                      "", "");
        }
      }
    } else if (code != 0) {
      const int32_t mask = values[entry];
      up = mask & 0x01, down = mask & 0x02, left = mask & 0x04, right = mask & 0x08;
      button1 = mask & 0x10, button2 = mask & 0x20, button3 = mask & 0x40, button4 = mask & 0x80;
      // A code of 3 gives three frames and is then 0; the next call steps over it.
      --codes[entry];
      ++framesPlayed;
      return;
    } else {
      ++readIndex;
    }
  }
  // Finished before the report, so the error box's own input poll does not
  // come back here; the box then reads the live input.
  g_replayFinished = 1;
  ++framesPlayed;
  ReportError(true, GetCatalogText("リプレイデータが終了しました"), "", "");
}

bool Vizu_Replay::Read(std::span<const uint8_t> save, size_t& position) {
  uint8_t present = 0;
  if (!ReadByte(save, position, present)) return false;
  if (present != 1) return true;
  int32_t count = 0;
  if (!ReadInt32(save, position, count)) return false;
  // Dividing what remains bounds the memory a damaged count can ask for: 7 bytes left allow at
  // most 3 entries.
  if (count < 0 || static_cast<size_t>(count) > (save.size() - position) / REPLAY_SMALLEST_ENTRY_BYTES) return false;

  // Entries not reached when the data ends early keep code 0, which playback steps over.
  codes.assign(static_cast<size_t>(count), 0);
  values.assign(static_cast<size_t>(count), 0);
  for (size_t entry = 0; entry < codes.size(); ++entry) {
    uint8_t code = 0;
    if (!ReadByte(save, position, code)) return false;
    int32_t value = 0;
    if (code >= REPLAY_CODE_FIRST_VALUE) {
      if (!ReadInt32(save, position, value)) return false;
    } else {
      uint8_t mask = 0;
      if (!ReadByte(save, position, mask)) return false;
      value = mask;
    }
    codes[entry] = code;
    values[entry] = value;
  }
  return true;
}
