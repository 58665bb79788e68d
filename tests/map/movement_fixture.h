#pragma once
// Characters on an open map: a W x H map of floor (chip 0, no flags) with
// walls (chip 1) where a test puts them, tiles of 32 pixels, the default
// settings, the generator seeded, the animation waits undecided.
#include <string>

#include "map/character_motion.h"
#include "map_fixture.h"
#include "runtime/random_generator.h"

namespace map_testing {

enum MovementChip : int32_t { OPEN_FLOOR = 0, SOLID_WALL = 1 };

class MovementTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    ResetAnimWaitTableForTests();
    NextRandom(RANDOM_SET, 12345);
    OpenMap(20, 20);
  }
  void TearDown() override {
    ResetAnimWaitTableForTests();
    MapTest::TearDown();
  }

  static void OpenMap(int32_t w, int32_t h) {
    MakeMap(w, h, ChipFlags({0, TILE_WALL}));
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y) SetChip(0, x, y, OPEN_FLOOR);
  }
  // A wall on tile (x, y).
  static void Wall(int32_t tileX, int32_t tileY) { SetChip(0, tileX, tileY, SOLID_WALL); }

  // Puts a character at rest on half-tile cell (x, y).
  static void Place(Vizu_Character& c, int32_t x, int32_t y) {
    c.x = x;
    c.y = y;
    c.shiftX = c.shiftY = 0;
    c.realX = x * g_tileSize * 2;
    c.realY = y * g_tileSize * 2;
  }
  // A solid map event with a graphic at (x, y).
  static Vizu_Event& AddEvent(int32_t id, int32_t x, int32_t y, bool graphic = true) {
    g_map.events.emplace_back();
    Vizu_Event& e = g_map.events.back();
    e.id = id;
    e.passThrough = 0;
    e.SetGraphicName(graphic ? "walker.png" : "");
    Place(e, x, y);
    return e;
  }
  // Updates the motion until the character stands; the frames it took.
  static int32_t FramesToArrive(Vizu_Character& c) {
    int32_t frames = 0;
    while (c.IsMoving() && frames < 10'000) {
      c.UpdateMovement();
      ++frames;
    }
    return frames;
  }
  static void SetByte(int32_t index, int32_t value) {
    g_vizuSettings.byteSettings[static_cast<size_t>(index)] = static_cast<uint8_t>(value);
  }
  static void SetShort(int32_t index, int32_t value) {
    g_vizuSettings.shortSettings[static_cast<size_t>(index)] = static_cast<int16_t>(value);
  }
};

}  // namespace map_testing
