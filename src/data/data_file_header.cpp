/*
 * Reads the header of a loaded file and prepares the shared cursor for its body. OpenDataFileBody
 * comes first and unscrambles in place, the reader then parses, and VerifyDataFileCheck sums what
 * was parsed. That last call needs the buffer and position still in the cursor, so it belongs
 * before Release.
 */
#include "data/data_file_header.h"

#include <algorithm>

#include "data/data_scramble.h"
#include "data/file_cursor.h"

bool HoldsHeader(std::span<const uint8_t> file, const DataFileHeader& header) {
  return file.size() >= static_cast<size_t>(header.size);
}

bool IsPlainFile(std::span<const uint8_t> file, const DataFileHeader& header) {
  if (!HoldsHeader(file, header)) return false;
  return std::all_of(header.marker.begin(), header.marker.end(),
                     [&](const MarkerByte& m) { return file[static_cast<size_t>(m.offset)] == m.value; });
}

bool MarksUtf8(std::span<const uint8_t> file, const DataFileHeader& header) {
  return HoldsHeader(file, header) && file[static_cast<size_t>(header.utf8Offset)] == UTF8_MARKER;
}

std::array<uint8_t, 3> SeedsOf(std::span<const uint8_t> file, const DataFileHeader& header) {
  std::array<uint8_t, 3> seeds{};
  if (!HoldsHeader(file, header)) return seeds;
  for (size_t i = 0; i < seeds.size(); ++i) seeds[i] = file[static_cast<size_t>(header.seedOffsets[i])];
  return seeds;
}

bool AnySeedSet(std::span<const uint8_t> file, const DataFileHeader& header) {
  const auto seeds = SeedsOf(file, header);
  return std::any_of(seeds.begin(), seeds.end(), [](uint8_t s) { return s != 0; });
}

bool OpenDataFileBody(const DataFileHeader& header, const std::string& fileName) {
  FileCursor& cursor = g_fileCursor;
  if (!HoldsHeader(cursor.buffer, header)) {
    cursor.Fail();
    return false;
  }
  cursor.utf8 = MarksUtf8(cursor.buffer, header);
  if (!IsPlainFile(cursor.buffer, header)) {
    const auto seeds = SeedsOf(cursor.buffer, header);
    // No check yet, because the summed range ends where parsing ends. The range starts after the
    // header, so the seed bytes stay readable for the later check.
    ApplyDataScramble(cursor.buffer, header.size, cursor.Size(), seeds, CHECK_NONE, -1, fileName);
  }
  cursor.position = header.size;
  return true;
}

void VerifyDataFileCheck(const DataFileHeader& header, const std::string& fileName) {
  FileCursor& cursor = g_fileCursor;
  if (!AnySeedSet(cursor.buffer, header)) return;
  // The empty seed list means no pass, only a sum; passing the seeds again would scramble the body
  // anew. Bytes after the cursor are not summed.
  ApplyDataScramble(cursor.buffer, header.size, cursor.position, {}, CHECK_VERIFY, header.checkOffset, fileName);
}
