#pragma once
// Save sections written byte by byte in the test, from the layouts, apart
// from the writers under test: little-endian numbers, texts as a length
// (int16 or int32) counting the terminating zero, then the bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "data/save_cursor.h"

namespace map_testing {

struct SaveBytes {
  std::vector<uint8_t> bytes;

  SaveBytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  SaveBytes& I16(int16_t v) {
    for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> (8 * i)));
    return *this;
  }
  SaveBytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  SaveBytes& Text16(const std::string& text) {
    I16(static_cast<int16_t>(text.size() + 1));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return U8(0);
  }
  SaveBytes& Text32(const std::string& text) {
    I32(static_cast<int32_t>(text.size() + 1));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return U8(0);
  }
  // A route without commands: its six setting bytes as stored (settings 1,
  // 2, 3, 0, 4, 5), then the command count 0.
  SaveBytes& EmptyRoute(uint8_t moveType, uint8_t animSpeed, uint8_t speed, uint8_t frequency, uint8_t options,
                        uint8_t flags) {
    U8(animSpeed).U8(speed).U8(frequency).U8(moveType).U8(options).U8(flags);
    return I32(0);
  }
  SaveBytes& Append(const SaveBytes& other) {
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    return *this;
  }
};

// Starts reading `bytes` as a save of `version`.
inline void StartReading(const std::vector<uint8_t>& bytes, int16_t version, int32_t utf8 = 1) {
  g_saveCursor.StartReading(bytes);
  g_saveVersion = version;
  g_saveUtf8 = utf8;
}

}  // namespace map_testing
