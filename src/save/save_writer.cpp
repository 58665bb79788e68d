/*
 * Turns a snapshot into finished file bytes by running the same body writer twice at the global
 * cursor, once to measure and once to fill a buffer of that size. The bytes are then taken from
 * the cursor, the body is summed and scrambled in place, and the header in front of it is filled
 * last. The snapshot must not be changed from outside between the two passes, or the measured size
 * no longer fits.
 */
#include "save/save_writer.h"

#include "data/data_scramble.h"
#include "data/save_cursor.h"
#include "save/save_format.h"
#include "save/save_random.h"
#include "save/save_snapshot.h"

bool WriteSaveHeader(const std::string& title) {
  g_saveCursor.WriteText(title, true);
  // Set before the sections follow, because their writers choose the layout by it.
  g_saveVersion = SAVE_VERSION;
  g_saveCursor.WriteInt16(SAVE_VERSION);
  return true;
}

void WriteSaveSections(Vizu_SaveSnapshot& snapshot) {
  const SaveSectionCalls& calls = TheSaveSectionCalls();
  // A part without an installed writer adds no bytes at all, not even a placeholder. The order of
  // these calls is the order in the file.
  if (calls.writeMap) calls.writeMap(snapshot.Map());
  snapshot.system.WriteSave();
  if (snapshot.variables) snapshot.variables->WriteSave();
  if (calls.writePlayer) calls.writePlayer(snapshot.player);
  if (calls.writePictures) calls.writePictures(snapshot.Pictures());
  snapshot.VariableDb().WriteToSave();
}

void WriteSaveBody(Vizu_SaveSnapshot& snapshot, const std::string& title) {
  SaveCursor& cursor = g_saveCursor;
  cursor.WriteByte(SAVE_MARKER);
  WriteSaveHeader(title);
  WriteSaveSections(snapshot);
  // The replay part: never written with a record.
  cursor.WriteByte(0);
  snapshot.system.hasSaveData = 1;
  cursor.WriteByte(SAVE_MARKER);
}

std::array<uint8_t, 3> DrawSaveSeeds(SaveRandomSource& random) {
  std::array<uint8_t, 3> seeds{};
  // Two rounds at most, so a source that keeps giving 0 cannot loop forever. A draw of 0x1234
  // becomes 0x123 after the shift, and the cast keeps 0x23.
  for (int draw = 0; draw < 2; ++draw) {
    for (uint8_t& seed : seeds) seed = static_cast<uint8_t>(random.Next() >> 4);
    if (seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0) break;
  }
  return seeds;
}

std::vector<uint8_t> BuildSaveFile(Vizu_SaveSnapshot& snapshot, const std::string& title, SaveRandomSource& random) {
  SaveCursor& cursor = g_saveCursor;
  const std::vector<uint8_t> header(SAVE_HEADER_SIZE, 0);
  // The parts a peek kept as bytes are built now, before the cursor is
  // taken for writing.
  snapshot.BuildKeptParts();

  cursor.StartWriting(true);
  // Zeros hold the header's place, so the body starts at SAVE_HEADER_SIZE and the measured size
  // includes the header.
  cursor.WriteBytes(header);
  WriteSaveBody(snapshot, title);
  const int32_t measured = cursor.position;

  cursor.StartWriting(false);
  // Sized once from the measuring pass, so the values are only copied in.
  cursor.buffer.assign(static_cast<size_t>(measured) + SAVE_WRITE_SLACK, 0);
  cursor.WriteBytes(header);
  WriteSaveBody(snapshot, title);
  std::vector<uint8_t> file = std::move(cursor.buffer);
  // Cuts off the slack; the position has to be read before Reset.
  file.resize(static_cast<size_t>(cursor.position));
  cursor.Reset();

  const std::array<uint8_t, 3> seeds = DrawSaveSeeds(random);
  // With every seed 0 the body stays plain and carries no check byte.
  const uint8_t sum = ScrambleAndSum(file, SAVE_HEADER_SIZE, static_cast<int64_t>(file.size()), seeds, true);
  const uint8_t check = seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0 ? sum : 0;
  // Filler goes over the whole header first, since in the other order it would overwrite the seeds
  // and marks. The seeds were drawn earlier from the same source, so changing the order changes
  // the bytes.
  for (int32_t i = 0; i < SAVE_HEADER_SIZE; ++i)
    file[static_cast<size_t>(i)] = static_cast<uint8_t>((random.Next() >> 4) % SAVE_FILLER_LIMIT);
  file[SAVE_SEED_A_OFFSET] = seeds[0];
  file[SAVE_SEED_B_OFFSET] = seeds[1];
  file[SAVE_SEED_C_OFFSET] = seeds[2];
  file[SAVE_CHECK_OFFSET] = check;
  file[SAVE_ZERO_OFFSET] = 0;
  file[SAVE_UTF8_OFFSET] = SAVE_UTF8_MARK;
  return file;
}
