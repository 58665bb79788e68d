// Any bytes as an LZ stream: decoded or refused, never read or written out of
// bounds. And any bytes as contents: the builder's LZ stream of them decodes
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "builder/lz_encoder.h"
#include "data/archive/lz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  const auto decodedSize = archive::ArchiveLzDecodedSize(stream);
  if (decodedSize && *decodedSize <= (uint64_t{1} << 24)) (void)archive::DecodeArchiveLz(stream, *decodedSize);

  const std::vector<uint8_t> encoded = builder::EncodeArchiveLz(stream);
  const auto decoded = archive::DecodeArchiveLz(encoded, size);
  if (!decoded || !std::equal(decoded->begin(), decoded->end(), data, data + size)) std::abort();
  return 0;
}
