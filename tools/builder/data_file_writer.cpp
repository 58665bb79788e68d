/*
 * Gathers values low byte first in a body buffer and puts the whole file together only in Finish.
 * The header is not in that buffer, so file offsets given out or taken in are shifted by the
 * header size. Finish works on a copy and changes nothing in the writer, which can therefore go on
 * writing and be finished again.
 */
#include "builder/data_file_writer.h"

#include <filesystem>
#include <fstream>

#include "data/data_scramble.h"
#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"

DataFileOptions ScrambledWith(uint8_t seed0, uint8_t seed1, uint8_t seed2, bool utf8) {
  DataFileOptions options;
  options.scrambled = true;
  options.seeds = {seed0, seed1, seed2};
  options.utf8 = utf8;
  return options;
}

DataFileWriter::DataFileWriter(const DataFileHeader& header, DataFileOptions options)
    : header_(header), options_(std::move(options)) {}

void DataFileWriter::Byte(uint8_t value) { body_.push_back(value); }

void DataFileWriter::Int16(int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  body_.push_back(static_cast<uint8_t>(v));
  body_.push_back(static_cast<uint8_t>(v >> 8));
}

void DataFileWriter::Int32(int32_t value) {
  // Going through unsigned keeps the sign out of the shifts: 0x01020304 is stored as 04 03 02 01,
  // and -1 as four bytes of FF.
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) body_.push_back(static_cast<uint8_t>(v >> shift));
}

void DataFileWriter::Bytes(std::span<const uint8_t> bytes) { body_.insert(body_.end(), bytes.begin(), bytes.end()); }

std::string DataFileWriter::Encode(std::string_view utf8) const {
  if (options_.utf8) return std::string(utf8);
  // An index outside the table, negative ones included since they turn into huge values, ends up
  // with an empty locale name.
  const size_t row = static_cast<size_t>(options_.charCodeIndex);
  return Utf8ToAnsi(utf8, row < g_localeNames.size() ? g_localeNames[row] : std::string_view());
}

int32_t DataFileWriter::Position() const { return header_.size + static_cast<int32_t>(body_.size()); }

// With a header of 10 bytes, offset 14 means body index 4. An offset inside the header or past
// what has been written makes at() throw std::out_of_range.
void DataFileWriter::PatchInt32(int32_t offset, int32_t value) {
  const size_t at = static_cast<size_t>(offset - header_.size);
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) body_.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> DataFileWriter::Finish() const {
  // Without a header there is no place for seeds, marker or check byte, so those options,
  // scrambling among them, have no effect here.
  if (header_.size == 0) {
    std::vector<uint8_t> file = body_;
    file.insert(file.end(), options_.trailing.begin(), options_.trailing.end());
    return file;
  }
  // The header starts out as zeros, so each byte not set below stays 0.
  std::vector<uint8_t> file(static_cast<size_t>(header_.size), 0);
  for (size_t i = 0; i < 3; ++i) file[static_cast<size_t>(header_.seedOffsets[i])] = options_.seeds[i];
  // Only a plain file gets the marker bytes; a scrambled one goes without them.
  if (!options_.scrambled) {
    for (const MarkerByte& m : header_.marker) file[static_cast<size_t>(m.offset)] = m.value;
  }
  file[static_cast<size_t>(header_.utf8Offset)] = options_.utf8 ? UTF8_MARKER : 0;
  file.insert(file.end(), body_.begin(), body_.end());
  // Taken before the trailing bytes are added, so that the sum below can stop at the end of the
  // body.
  const int64_t bodyEnd = static_cast<int64_t>(file.size());
  file.insert(file.end(), options_.trailing.begin(), options_.trailing.end());

  // The check covers what the reader parses: the body, not the trailing bytes.
  if (header_.checkOffset >= 0)
    file[static_cast<size_t>(header_.checkOffset)] = DataByteSum(file, header_.size, bodyEnd);
  // This has to come after the sum, which is taken over the plain bytes. The range starts behind
  // the header, leaving the seeds readable, and runs to the end of the file, so trailing bytes are
  // scrambled as well.
  if (options_.scrambled)
    ApplyDataScramble(file, header_.size, static_cast<int64_t>(file.size()), options_.seeds, CHECK_NONE, -1, "");
  return file;
}

bool WriteBytesToFile(const std::string& path, std::span<const uint8_t> bytes) {
  const std::filesystem::path file(path);
  std::error_code error;
  // The error is not looked at here: if the folder could not be made, opening the file fails and
  // the function returns false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
