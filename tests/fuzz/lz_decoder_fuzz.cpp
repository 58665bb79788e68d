// Any bytes as an LZ stream: decoded or refused, never read or written out of bounds.
#include <cstddef>
#include <cstdint>

#include "data/archive/lz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  const auto decodedSize = archive::ArchiveLzDecodedSize(stream);
  if (decodedSize && *decodedSize <= (uint64_t{1} << 24)) (void)archive::DecodeArchiveLz(stream, *decodedSize);
  return 0;
}
