#pragma once
// The demo's character sheets, drawn in code when the game is built: every
// person, animal and thing on the maps is drawn as what it is (an elder with
// a white beard, a traveller with a hat and a staff, a guard with a helmet
// and a spear, a photographer with his camera, a chest, a crystal, a gate, a fountain...), with a dark
// outline so it reads against the grass, and no marks of any kind.
//
// A sheet is 6 columns x 4 rows of 32 x 48 frames: three walking patterns
// (left foot, standing, right foot) in each half, the straight facings
// (down, left, right, up) in the left half and the diagonal ones (down-left,
// down-right, up-left, up-right) in the right half. Things look the same in
// every row; their three patterns animate them (a shimmer, falling water).
#include <string>

#include "builder/game_writer.h"
#include "platform/window/frame.h"

enum class DemoLook {
  Hero,
  VillagerWoman,
  VillagerMan,
  HouseOwner,
  Elder,
  Traveller,
  Guard,
  Shopkeeper,
  Gardener,
  Photographer,
  Follower1,
  Follower2,
  NewFollower,
  Dog,
  Cat,
  Chest,
  ChestOpen,
  Gate,
  GateOpen,
  Fountain,
  Crystal,
};

// The sheet of one look: 6 x 4 frames of 32 x 48.
platform::FrameBuffer DemoCharacterSheet(DemoLook look);
// A person's sheet whose first column of each half stands still (legs
// together) and whose other three walk: 8 x 4 frames of 32 x 48.
platform::FrameBuffer DemoStandingColumnSheet(DemoLook look);

// The sheets of the two talkers of the meadow and of the photographer (the
// other sheets keep the names their events give them).
inline constexpr const char* DEMO_ELDER_SHEET = "Elder.png";
inline constexpr const char* DEMO_TRAVELLER_SHEET = "Traveller.png";
inline constexpr const char* DEMO_PHOTOGRAPHER_SHEET = "Photographer.png";

// Writes every character sheet the demo's maps use into the game.
void AddDemoCharacterSheets(GameDescription& game);

// Gives the party and every event drawn from a sheet a body a whole tile
// tall: the hero then stops a whole tile short of a person or a thing,
// from any side, and the action key reaches it from there (with the
// half-tile steps a smaller body slips half past it, and the facing cell
// misses it).
void GiveDemoFiguresWholeTiles(GameDescription& game);
