#pragma once
// The characters on the map: the player with its five followers (g_player,
// g_followers) and the map events (g_mapEvents). Until the map subsystem is
// built they are positions and graphic names that the shell can place.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Vizu_CharacterSprite;

class Vizu_Character {
 public:
  virtual ~Vizu_Character() = default;
  // With 1 a map event chooses its page again; nothing for the others.
  virtual void Refresh(int32_t) {}
  // Puts the character on cell (x, y): half tiles with halfTiles 1, else
  // whole tiles (doubled).
  void MoveTo(int32_t x, int32_t y, int32_t halfTiles);
  void SetGraphicName(const std::string& name);
  // Takes the values that depend on the basic settings again.
  void ApplyVizuSettings() {}
  // Slides the character by dx, dy pixels. Until movement is built the
  // pixel shift takes the whole distance.
  void SlideBy(int32_t dx, int32_t dy);

  int32_t id = 0;
  int32_t x = 0, y = 0;  // half tiles
  int32_t realX = 0, realY = 0;  // fine position, quarter pixels
  uint8_t offGrid = 0;           // the fine position is off the half-tile grid
  int16_t direction = 2;         // facing, keypad digits
  uint8_t eightDirFacing = 0;    // may face diagonally
  int32_t height = 0;            // pixels drawn above the position
  int32_t shiftX = 0, shiftY = 0;  // pixel shift
  // The current page's trigger-range bytes; element 0 is the page byte that
  // names the companion graphic (255 none).
  std::vector<uint8_t> triggerRange = std::vector<uint8_t>(1, 0);
  std::string graphicName;
  uint8_t graphicsChanged = 0;
  uint8_t overlayReload = 0;
  Vizu_CharacterSprite* sprite = nullptr;
};

class Vizu_Event : public Vizu_Character {};

class Vizu_Player : public Vizu_Character {
 public:
  Vizu_Player() { id = -2; }
  // The per-frame update: the input phase (direction and action input) and
  // the motion phase (the step under way, the followers, the display).
  void Update(int32_t inputPhase, int32_t motionPhase);
  // Puts every follower on the player's position.
  void GatherFollowers();
};

inline constexpr int32_t PARTY_FOLLOWERS = 5;

extern Vizu_Player g_player;
extern std::array<Vizu_Character, PARTY_FOLLOWERS> g_followers;
extern std::vector<Vizu_Event> g_mapEvents;

// Replaces g_player (and its followers) by fresh ones.
void ResetPlayer();
