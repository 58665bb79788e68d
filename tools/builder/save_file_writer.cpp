/*
 * Builds save files byte by byte for fixtures, around sections supplied by the caller.
 * WriteSaveFrame lays out the plain file, sets the header's special bytes, scrambles the body and
 * then adds the tail. The SaveSectionsOf pair gets section bytes from the runtime's writers, one
 * by cutting them out of a whole save, the other through the shared global cursor and version.
 */
#include "builder/save_file_writer.h"

#include "data/data_scramble.h"
#include "data/save_cursor.h"
#include "save/save_format.h"
#include "save/save_random.h"
#include "save/save_snapshot.h"
#include "save/save_writer.h"

namespace {

// Low byte first, keeping only the low 16 bits: 0x1234 is stored as 34 12.
void PutWord(std::vector<uint8_t>& out, int32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutInt(std::vector<uint8_t>& out, int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

class ZeroSource final : public SaveRandomSource {
 public:
  uint32_t Next() override { return 0; }
};

}  // namespace

std::vector<uint8_t> WriteSaveFrame(const SaveFileShape& shape) {
  std::vector<uint8_t> file(SAVE_HEADER_SIZE);
  // A fixed pattern below the filler limit, so equal shapes give equal files.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>((i * 37 + 11) % SAVE_FILLER_LIMIT);
  file.push_back(SAVE_MARKER);
  // The length counts the closing zero: a three-byte title stores 4.
  PutWord(file, static_cast<int32_t>(shape.title.size()) + 1);
  file.insert(file.end(), shape.title.begin(), shape.title.end());
  file.push_back(0);
  PutWord(file, shape.version);
  file.insert(file.end(), shape.sections.begin(), shape.sections.end());
  file.push_back(shape.withReplay ? 1 : 0);
  if (shape.withReplay) {
    PutInt(file, static_cast<int32_t>(shape.replay.size()));
    for (const auto& [code, value] : shape.replay) {
      file.push_back(code);
      // Codes from 250 on take a four-byte value, the others a single byte.
      if (code >= 250) {
        PutInt(file, value);
      } else {
        file.push_back(static_cast<uint8_t>(value));
      }
    }
  }
  file.push_back(SAVE_MARKER);

  // These overwrite filler, and must be in place before the scramble call works on the file.
  file[SAVE_SEED_A_OFFSET] = shape.seeds[0];
  file[SAVE_SEED_B_OFFSET] = shape.seeds[1];
  file[SAVE_SEED_C_OFFSET] = shape.seeds[2];
  file[SAVE_CHECK_OFFSET] = 0;
  file[SAVE_ZERO_OFFSET] = 0;
  file[SAVE_UTF8_OFFSET] = shape.utf8 ? SAVE_UTF8_MARK : 0;
  ApplyDataScramble(file, SAVE_HEADER_SIZE, static_cast<int64_t>(file.size()), shape.seeds, CHECK_STORE,
                    SAVE_CHECK_OFFSET, {});
  // Added after the scramble, so the tail stays exactly as given.
  file.insert(file.end(), shape.tail.begin(), shape.tail.end());
  return file;
}

std::vector<uint8_t> SaveSectionsOf(Vizu_SaveSnapshot& snapshot) {
  ZeroSource zero;
  const int32_t hasSaveData = snapshot.system.hasSaveData;
  const std::vector<uint8_t> plain = BuildSaveFile(snapshot, "", zero);
  // Puts back the caller's flag as it was before the build.
  snapshot.system.hasSaveData = hasSaveData;
  // After the marker, the empty title (word 1, its zero) and the version;
  // before the replay byte and the closing marker.
  constexpr size_t first = SAVE_HEADER_SIZE + 1 + 3 + 2;
  return std::vector<uint8_t>(plain.begin() + first, plain.end() - 2);
}

std::vector<uint8_t> SaveSectionsOf(Vizu_SaveSnapshot& snapshot, int16_t version) {
  SaveCursor& cursor = g_saveCursor;
  cursor.StartWriting(false);
  g_saveVersion = version;
  WriteSaveSections(snapshot);
  // Only the bytes up to the cursor's position were written, and they must be copied before the
  // reset.
  std::vector<uint8_t> sections(cursor.buffer.begin(), cursor.buffer.begin() + cursor.position);
  cursor.Reset();
  g_saveVersion = SAVE_VERSION;
  return sections;
}
