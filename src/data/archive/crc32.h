#pragma once
// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value and
// final XOR 0xFFFFFFFF), used to derive archive keys.
#include <cstdint>
#include <span>

namespace archive {

uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace archive
