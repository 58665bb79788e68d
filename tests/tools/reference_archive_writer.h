#pragma once
// The plain archive writer the streamed one is checked against: it holds
// every file, every coded form of it and the whole archive in memory, and
// codes each file in one call, as the first writer did. Same files, same
// options, same bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "builder/archive_writer.h"

namespace reference {

struct ReferenceFile {
  std::string path;  // "/"-separated, relative
  std::vector<uint8_t> contents;
};

// The archive of `files` and of the (maybe empty) `folders`.
std::vector<uint8_t> ReferenceArchive(const std::vector<ReferenceFile>& files, const std::vector<std::string>& folders,
                                      const builder::ArchiveWriteOptions& options);

// One LZ stream of the whole input; `missSkipShift` as the encoder's option.
std::vector<uint8_t> ReferenceLz(std::span<const uint8_t> input, int missSkipShift = 5);

// One Huffman block of the whole input.
std::vector<uint8_t> ReferenceHuffman(std::span<const uint8_t> input);

}  // namespace reference
