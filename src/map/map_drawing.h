#pragma once
// What the scene draws the map with: a sprite per character, the tile-map
// renderer, the panorama and fog planes and the working lists of the
// character draw order. Until the map subsystem is built they hold their
// bindings and handles and draw nothing.
#include <cstdint>
#include <vector>

class Vizu_Character;

class Vizu_CharacterSprite {
 public:
  Vizu_CharacterSprite() = default;
  // A sprite bound to `character`, which points back at it.
  explicit Vizu_CharacterSprite(Vizu_Character* character);
  // A copy takes over the binding: the character points at the copy. A
  // sprite's end leaves its character alone (it may be gone); the scene
  // binds new sprites whenever the characters moved or were rebuilt.
  Vizu_CharacterSprite(const Vizu_CharacterSprite& other);
  Vizu_CharacterSprite& operator=(const Vizu_CharacterSprite& other);
  ~Vizu_CharacterSprite();
  void Draw() {}
  void LoadGraphics() {}
  Vizu_Character* character() const { return character_; }

 private:
  Vizu_Character* character_ = nullptr;
};

class Vizu_Tilemap {
 public:
  void RefreshTileset() {}
  void LoadTilesetImages() {}
};

// A far-view or fog plane: two image handles (-1 none) and its scroll.
struct ScrollPlane {
  int32_t image = -1, secondImage = -1;
  int32_t scrollX = 0, scrollY = 0;
  void Clear() { *this = ScrollPlane(); }
  void Update() {}
  // Loads the image the system state names again. Until the planes are
  // drawn only the requests are counted.
  void Reload() { ++reloads; }
  int32_t reloads = 0;
};
class Vizu_Panorama : public ScrollPlane {};
class Vizu_Fog : public ScrollPlane {};

// The character draw order's working lists: characters sorted into buckets
// of rows `bucketHeight` pixels high.
struct CharacterDrawLists {
  std::vector<int32_t> below, level, above;
  int32_t bucketHeight = 4;
  int32_t counter = 0;
};

// The bucket height for a tile size: 2, 4, 5 for 16, 32, 40, and 8 for 48;
// 4 for any other size.
int32_t BucketHeightOfTileSize(int32_t tileSize);
