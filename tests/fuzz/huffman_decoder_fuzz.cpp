// Any bytes as a Huffman block: decoded or refused, never read or written out of bounds.
#include <cstddef>
#include <cstdint>

#include "data/archive/huffman_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> block(data, size);
  const auto decodedSize = archive::ArchiveHuffmanDecodedSize(block);
  if (decodedSize && *decodedSize <= (uint64_t{1} << 24)) (void)archive::DecodeArchiveHuffman(block, *decodedSize);
  return 0;
}
