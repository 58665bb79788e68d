#pragma once
// Writes the body of a data file value by value and finishes it with its
// header: plain (the marker bytes in the header) or scrambled, with texts in
// UTF-8 or in the code page of a character-code type. The file formats of
// the game data are written on top of it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_file_header.h"
#include "data/record_io.h"

struct DataFileOptions {
  // Scrambled with the seeds; otherwise plain, and the seeds are only
  // stored (a plain file with a seed set still has its check verified).
  bool scrambled = false;
  std::array<uint8_t, 3> seeds = {0, 0, 0};
  // Texts in UTF-8 (the header says so); otherwise in the code page of
  // `charCodeIndex` (a row of g_localeNames).
  bool utf8 = true;
  int32_t charCodeIndex = 1;
  // Bytes after the body that the reader does not parse (nor check).
  std::vector<uint8_t> trailing;
};

// A file without a header (".common" files): Finish gives the body alone.
inline constexpr DataFileHeader NO_HEADER = {0, {0, 0, 0}, -1, 0, {}};

// Options for a scrambled file with the given seeds.
DataFileOptions ScrambledWith(uint8_t seed0, uint8_t seed1, uint8_t seed2, bool utf8 = true);

class DataFileWriter final : public RecordSink {
 public:
  DataFileWriter(const DataFileHeader& header, DataFileOptions options);

  const DataFileOptions& options() const { return options_; }

  void Byte(uint8_t value) override;
  void Int16(int16_t value);
  void Int32(int32_t value) override;
  void Bytes(std::span<const uint8_t> bytes) override;
  // A text as the readers take it: int32 length counting the terminator,
  // the bytes in the file's encoding, a zero byte.
  void String(std::string_view utf8) { LengthText(utf8); }
  // The text in the file's encoding, without terminator.
  std::string Encode(std::string_view utf8) const override;

  // Offset from the start of the file (header included) of the next value.
  int32_t Position() const;
  // Overwrites the int32 at file offset `offset`, written before.
  void PatchInt32(int32_t offset, int32_t value);

  // The whole file: header, body (check byte set, scrambled if asked) and
  // the trailing bytes.
  std::vector<uint8_t> Finish() const;

 private:
  DataFileHeader header_;
  DataFileOptions options_;
  std::vector<uint8_t> body_;
};

// Writes `bytes` as the file at `path`, making its folders. False on failure.
bool WriteBytesToFile(const std::string& path, std::span<const uint8_t> bytes);
