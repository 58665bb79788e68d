#pragma once
// The headers of the data files. Every data file starts with a header of 10
// bytes (map and save files: 20) that holds up to three seed bytes, a check
// byte and the UTF-8 marker; a plain (unscrambled) file carries fixed marker
// bytes there instead of scrambled ones. The readers and the game builder
// share these layouts, so a file is read the way it was written.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One marker byte of a plain file: the byte `value` at `offset`.
struct MarkerByte {
  int32_t offset;
  uint8_t value;
};

struct DataFileHeader {
  int32_t size;                       // bytes before the body
  std::array<int32_t, 3> seedOffsets;  // in pass order
  int32_t checkOffset;                // -1: the file has no check byte
  int32_t utf8Offset;                 // where 'U' marks UTF-8 texts
  std::array<MarkerByte, 5> marker;   // all five match in a plain file
};

inline constexpr uint8_t UTF8_MARKER = 'U';

// The kind letters of the plain-file markers.
inline constexpr uint8_t KIND_SETTINGS = 'M';
inline constexpr uint8_t KIND_COMMON_EVENTS = 'C';

// "Vizu.dat": seeds 0, 8, 6, no check byte, 'U' at 9.
inline constexpr DataFileHeader BASIC_SETTINGS_HEADER = {
    10, {0, 8, 6}, -1, 9, {{{1, 'T'}, {4, 'E'}, {5, 'S'}, {7, 'K'}, {8, KIND_SETTINGS}}}};

// The tileset, common-event and database files: seeds 0, 3, 9, check byte 2,
// 'U' at 6; the kind letter at 8.
constexpr DataFileHeader TenByteHeader(uint8_t kindLetter) {
  return {10, {0, 3, 9}, 2, 6, {{{1, 'T'}, {4, 'E'}, {5, 'S'}, {7, 'K'}, {8, kindLetter}}}};
}
inline constexpr DataFileHeader TILESET_HEADER = TenByteHeader(KIND_SETTINGS);
inline constexpr DataFileHeader COMMON_EVENTS_HEADER = TenByteHeader(KIND_COMMON_EVENTS);
inline constexpr DataFileHeader DATABASE_HEADER = TenByteHeader(KIND_SETTINGS);

// Map files: 20 bytes, seeds 0, 3, 9, check byte 2, "TESKM" at 10..14, 'U' at 16.
inline constexpr DataFileHeader MAP_HEADER = {
    20, {0, 3, 9}, 2, 16, {{{10, 'T'}, {11, 'E'}, {12, 'S'}, {13, 'K'}, {14, 'M'}}}};

// Questions about the header at the start of `file` (false or 0 for a file
// too short to hold it).
bool HoldsHeader(std::span<const uint8_t> file, const DataFileHeader& header);
bool IsPlainFile(std::span<const uint8_t> file, const DataFileHeader& header);
bool MarksUtf8(std::span<const uint8_t> file, const DataFileHeader& header);
std::array<uint8_t, 3> SeedsOf(std::span<const uint8_t> file, const DataFileHeader& header);
bool AnySeedSet(std::span<const uint8_t> file, const DataFileHeader& header);

// The first step of every reader once the file is in g_fileCursor: sets the
// cursor's UTF-8 flag from the header, unscrambles the body of a file that
// is not plain (the whole rest of the file, no check) and moves the cursor
// to the end of the header. False (the cursor failed) when the file is too
// short to hold the header.
bool OpenDataFileBody(const DataFileHeader& header, const std::string& fileName);

// The last step of a reader with a check byte: when a seed byte is set,
// verifies the check byte over the bytes parsed, from the end of the header
// up to the cursor. A mismatch renames the file and ends the program.
void VerifyDataFileCheck(const DataFileHeader& header, const std::string& fileName);
