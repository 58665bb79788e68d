#pragma once
// A character's sprite: loads the character's sheet (or a tile chip), its
// shadow and overlay chips, chooses the frame from facing, pattern and
// sheet kind, and draws it at the character's screen position with its
// opacity, blend, bush fade, flash and colour cycle.
#include <cstdint>
#include <string>
#include <vector>

class Vizu_Character;

// The sheet's columns C for a graphic kind, with eight-direction facing or
// four directions, p patterns (3 or 5).
int32_t SheetColumns(int32_t kind, bool eightDirections, int32_t patterns);
// The 1-based frame of a file sheet for facing d and pattern q; the shadow
// frame too. `animating`: the character moves or animates standing.
struct SpriteFrame {
  int32_t cell = 1;
  int32_t shadowCell = 1;
};
SpriteFrame ChooseSheetFrame(int32_t kind, int32_t columns, int32_t shadowColumns, bool eightDirections,
                             int32_t patterns, int32_t direction, int32_t pattern, bool animating);

class Vizu_CharacterSprite {
 public:
  Vizu_CharacterSprite() = default;
  // A sprite bound to `character`, which points back at it.
  explicit Vizu_CharacterSprite(Vizu_Character* character);
  // A copy or move takes over the binding: the character points at the new
  // sprite. A sprite's end leaves its character alone (it may be gone); the
  // scene binds new sprites whenever the characters moved or were rebuilt.
  Vizu_CharacterSprite(const Vizu_CharacterSprite& other);
  Vizu_CharacterSprite& operator=(const Vizu_CharacterSprite& other);
  ~Vizu_CharacterSprite();

  // Reloads what changed of the graphic, the shadow and the overlays.
  void LoadGraphics();
  // Draws the character once.
  void Draw();
  Vizu_Character* character() const { return character_; }

  int32_t graphic = -1;
  int32_t cell = 0;
  int32_t shadowCell = 0;
  int32_t shadowGraphic = -1;
  int32_t screenX = 0, screenY = 0;
  int32_t priority = 0;
  int32_t baseY = 0;
  int32_t drawOpacity = 0;
  int32_t drawBlend = 0;
  int32_t loadedTileGraphic = -1;
  int32_t halfFrameWidth = 0;
  int32_t drawHeight = 0;
  int32_t shadowHalfWidth = 0, shadowHeight = 0;
  std::string loadedName;
  uint8_t loadFailed = 0;
  int32_t frameWidth = 0, frameHeight = 0;
  int32_t kind = 0;
  int32_t columns = 6;
  int32_t shadowColumns = 0;
  std::vector<int32_t> overlayGraphics;
  std::vector<std::string> overlayLoadedNames;
  std::vector<int32_t> overlayHalfWidths, overlayDrawHeights, overlayWidths, overlayHeights;

 private:
  void LoadShadow(bool sheetLoaded);
  void LoadOverlays();
  void ChooseFrame();
  bool InBush() const;
  // The frame's images in drawing order: the sheet, then the overlays.
  void DrawFrameImages(int32_t zx, int32_t zy, int32_t zoom, bool stretched, bool bush, bool additive) const;
  // Draws one sheet's frame `handle` (w x h, half width hw, height dh).
  void DrawOneFrame(int32_t handle, int32_t hw, int32_t dh, int32_t zx, int32_t zy, int32_t zoom, bool stretched,
                    bool bush) const;

  Vizu_Character* character_ = nullptr;
};
