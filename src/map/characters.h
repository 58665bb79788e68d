#pragma once
// The characters on the map: the player with its five followers (g_player,
// g_followers) and the map events (g_mapEvents). Until the map subsystem is
// built they are positions and graphic names that the shell can place.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "data/interpreter_box.h"
#include "data/map_data.h"
#include "data/move_route.h"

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
  // Faces the player (the nearer axis first), unless the direction is fixed.
  void TurnTowardPlayer();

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
  uint8_t directionFix = 0;
  int32_t opacity = 255;
  uint8_t forcedRouteActive = 0;  // a forced move route is under way
  int16_t restoreDirection = 0;   // the direction before an event turned to the player
  uint8_t stopCountAlways = 0;    // an event turned to the player when it started
  // The route under way and the one a forced route put aside, with their
  // positions, and the frames the route still waits.
  MoveRoute moveRoute;
  MoveRoute savedRoute;
  int16_t routeIndex = 0;
  int16_t savedRouteIndex = 0;
  int32_t waitCount = 0;
};

class Vizu_Event : public Vizu_Character {
 public:
  int32_t mapNumber = 0;
  uint8_t startRequested = 0;
  int32_t trigger = TRIGGER_ACTION_KEY;
  std::vector<EventCommand> commands;  // the active page's list
  int32_t eraseLeft = -1;              // -1: not being erased
  int32_t eraseTotal = 0;
  int32_t eraseStartOpacity = 255;
  // Each page's command list as the map record holds it.
  std::vector<std::vector<EventCommand>> pageCommands;
  InterpreterBox interpreter;  // runs the parallel page
};

class Vizu_Player : public Vizu_Character {
 public:
  Vizu_Player() { id = -2; }
  // The per-frame update: the input phase (direction and action input) and
  // the motion phase (the step under way, the followers, the display).
  void Update(int32_t inputPhase, int32_t motionPhase);
  // Puts every follower on the player's position.
  void GatherFollowers();

  // The player moves in lockstep with the party (and from which slot).
  uint8_t lockstep = 0;
  int32_t lockstepSlot = 0;
};

inline constexpr int32_t PARTY_FOLLOWERS = 5;

extern Vizu_Player g_player;
extern std::array<Vizu_Character, PARTY_FOLLOWERS> g_followers;
extern std::vector<Vizu_Event> g_mapEvents;

// Replaces g_player (and its followers) by fresh ones.
void ResetPlayer();
