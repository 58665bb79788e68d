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

// Every item of a section in the order of the layout, the later ones only
// for the versions that hold them; `cutAt` collects the byte offset after
// each item.
struct CharacterBytes {
  int32_t id = 7, x = 9, y = 11, height = 3;
  uint8_t erased = 0;
  int32_t tileGraphic = -1;
  std::string name = "hero.png";
  int16_t shiftX = 5;
  std::vector<std::string> overlays = {"hat.png", "cape.png"};

  SaveBytes Build(int16_t version, std::vector<size_t>* cutAt = nullptr) const {
    SaveBytes b;
    const auto mark = [&] {
      if (cutAt) cutAt->push_back(b.bytes.size());
    };
    b.I32(id), mark(), b.I32(x), mark(), b.I32(y), mark(), b.I32(height), mark(), b.U8(erased), mark();
    b.I32(tileGraphic), mark(), b.Text16(name), mark();
    b.I16(200), mark(), b.I16(1), mark(), b.I16(4), mark(), b.I16(0), mark();  // opacity, blend, direction, pattern
    b.U8(0), mark(), b.U8(1), mark();                                            // forced route, pass-through
    b.EmptyRoute(1, 4, 5, 2, 0, 1), mark(), b.EmptyRoute(0, 3, 3, 3, 3, 2), mark();
    b.I16(1), mark(), b.I16(5), mark(), b.I16(2), mark(), b.I16(4), mark();  // move type, speed, frequency, anim speed
    b.I16(0), mark(), b.I16(0), mark();                                      // route indexes
    b.U8(1), mark(), b.U8(0), mark(), b.U8(0), mark();                       // direction fix, on top, stop count
    b.I32(2).I32(17).I32(-4), mark();                                         // reserved ints
    if (version >= 112) b.U8(0), mark(), b.U8(1), mark();
    if (version >= 115) b.I32(0x646464), mark(), b.I32(30), mark(), b.I32(12), mark(), b.I32(1), mark();
    if (version >= 120) b.I32(2), mark();
    if (version >= 133) b.I32(-50), mark(), b.I32(20), mark(), b.I32(8), mark();
    if (version >= 138) {
      b.I16(static_cast<int16_t>(overlays.size()));
      for (const std::string& overlay : overlays) b.Text16(overlay);
      mark(), b.I32(4), mark(), b.U8(1), mark(), b.I32(shiftX), mark(), b.I32(-2), mark();
    }
    if (version >= 139) b.I32(1), mark();
    if (version >= 140) b.I16(0).I16(6), mark();
    return b;
  }
};

}  // namespace map_testing
