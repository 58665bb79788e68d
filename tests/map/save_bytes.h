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

// The character section of event `id` at (x, y) in the layout of `version`.
inline SaveBytes EventCharacterBytes(int32_t id, int32_t x, int32_t y, int16_t version) {
  SaveBytes b;
  b.I32(id).I32(x).I32(y).I32(0).U8(0).I32(-1).Text16("npc.png");
  b.I16(255).I16(0).I16(8).I16(1).U8(0).U8(0);
  b.EmptyRoute(0, 3, 3, 3, 3, 2).EmptyRoute(0, 3, 3, 3, 3, 2);
  b.I16(0).I16(3).I16(6).I16(2).I16(0).I16(0).U8(0).U8(0).U8(0).I32(0);
  if (version >= 112) b.U8(1).U8(0);
  if (version >= 115) b.I32(0).I32(0).I32(0).I32(0);
  if (version >= 120) b.I32(1);
  if (version >= 133) b.I32(0).I32(0).I32(0);
  if (version >= 138) b.I16(0).I32(0).U8(0).I32(0).I32(0);
  if (version >= 139) b.I32(0);
  if (version >= 140) b.I16(1).I16(8);
  return b;
}

// A map section of `version`, item by item.
struct MapSectionBytes {
  int32_t w = 3, h = 2;
  bool layersSaved = true;
  int32_t cellBase = 10;
  std::vector<int32_t> flags = {0x0F, 0x101};
  int32_t events = 1;
  std::vector<int32_t> reserved = {};

  SaveBytes Build(int16_t version, std::vector<size_t>* cutAt = nullptr) const {
    SaveBytes b;
    const auto mark = [&] {
      if (cutAt) cutAt->push_back(b.bytes.size());
    };
    b.I32(1), mark(), b.I32(100), mark(), b.I32(200), mark();
    if (version >= 105) {
      b.I32(w), mark(), b.I32(h), mark();
      if (layersSaved)
        for (int32_t i = 0; i < 3 * w * h; ++i) b.I32(cellBase + i);
      else
        b.I32(-1);
      mark();
    }
    b.Text32("base.png"), mark();
    const int32_t names = version < 115 ? 7 : version < 138 ? 15 : 31;
    for (int32_t i = 0; i < names; ++i) b.Text32("auto" + std::to_string(i) + ".png");
    mark();
    b.I32(static_cast<int32_t>(flags.size()));
    for (int32_t f : flags) version < 100 ? b.U8(static_cast<uint8_t>(f)) : b.I32(f);
    mark();
    b.I32(events), mark();
    for (int32_t i = 0; i < events; ++i) b.Append(EventCharacterBytes(i, 2 * i, 4, version)), mark();
    if (version >= 114) {
      for (int32_t v = 0; v < 11; ++v) b.I32(v == 10 ? 150 : v);
      mark();
    }
    b.I32(static_cast<int32_t>(reserved.size()));
    for (int32_t v : reserved) b.I32(v);
    mark();
    return b;
  }
};

}  // namespace map_testing
