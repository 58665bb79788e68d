// Any bytes as a Huffman block: decoded or refused, never read or written out
// of bounds. And any bytes as contents: the builder's Huffman block of them
// decodes to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "builder/huffman_encoder.h"
#include "data/archive/huffman_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> block(data, size);
  const auto decodedSize = archive::ArchiveHuffmanDecodedSize(block);
  if (decodedSize && *decodedSize <= (uint64_t{1} << 24)) (void)archive::DecodeArchiveHuffman(block, *decodedSize);

  const std::vector<uint8_t> encoded = builder::EncodeArchiveHuffman(block);
  const auto decoded = archive::DecodeArchiveHuffman(encoded, size);
  if (!decoded || !std::equal(decoded->begin(), decoded->end(), data, data + size)) std::abort();
  return 0;
}
