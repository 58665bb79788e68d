#pragma once
// The characters on the map: the record every one of them shares
// (Vizu_Character), the player with its five followers (g_player,
// g_followers) and the map events (Vizu_Event, held by the map as its
// `events`, also reachable as g_mapEvents).
//
// Units: `x`, `y` are half tiles (a character covers columns x, x + 1 and
// rows y, y + 1, its feet on row y + 1); `realX`, `realY` are quarter
// pixels, at rest position x g_tileSize x 2 + 4 x the pixel shift.
// Directions are keypad digits; 10 - d is the opposite one.
//
// The record's operations are split by job: construction, settings,
// placement and names (characters.cpp), its save section
// (character_save.cpp), the map events' set-up, page choice and start
// tests (map_event.cpp).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "data/interpreter_box.h"
#include "data/map_data.h"
#include "data/move_route.h"

class Vizu_CharacterSprite;

// Overlay chips a character may carry, numbered 1 to 5.
inline constexpr int32_t MAX_OVERLAY_NAMES = 5;
// The kinds of character sheet SetGraphicName derives from a file name.
enum GraphicKind : int16_t {
  GRAPHIC_KIND_SINGLE = -1,  // "$.png": one picture, no walk cycle
  GRAPHIC_KIND_NORMAL = 0,
  GRAPHIC_KIND_T = 1,   // "T.png"
  GRAPHIC_KIND_TX = 2,  // "TX.png"
};

class Vizu_Character {
 public:
  // The defaults, then the basic settings' values (ApplyVizuSettings) and an
  // empty graphic name of the normal kind.
  Vizu_Character();
  virtual ~Vizu_Character() = default;
  Vizu_Character(const Vizu_Character&) = default;
  Vizu_Character(Vizu_Character&&) noexcept = default;
  Vizu_Character& operator=(const Vizu_Character&) = default;
  Vizu_Character& operator=(Vizu_Character&&) noexcept = default;

  // A map event chooses its page again with 0, or (1) only applies the
  // appearance of the page it has; nothing for the player and followers.
  virtual void Refresh(int32_t appearanceOnly) { (void)appearanceOnly; }

  // Takes the values that depend on the basic settings again: full-tile
  // collision (byte setting 9), the step size (8: whole tiles) and the
  // standing frame for the pattern count (7: 3 or 5 frames).
  void ApplyVizuSettings();
  // Puts the character on (x, y), in tiles with unit 0, in half tiles with
  // unit 1. A place beyond the map's size is reported and clamped onto it;
  // the pixel shift and the facing to restore are cleared.
  void MoveTo(int32_t x, int32_t y, int32_t unit);
  // Sets the graphic's file name and derives its kind; ignored for an erased
  // map event. Makes the sprites reload their graphics.
  void SetGraphicName(const std::string& name);
  // Sets overlay chip `number` (clamped to 1..5); trailing empty names are
  // dropped. Ignored for an erased map event.
  void SetOverlayGraphicName(const std::string& name, int32_t number);
  // Checks the operands of `moveRoute` about to run and reports misuse
  // (self variables on the party, common self variables, a follower's speed
  // while the party follows); the route is not changed (move_routes.cpp).
  void PrepareMoveRoute() const;
  // Slides the character by dx, dy pixels as far as walls and characters
  // allow; the display origin follows the player.
  void SlideBy(int32_t dx, int32_t dy);
  // Faces the player (diagonally when neither axis is more than three times
  // the other), unless the direction is fixed.
  void TurnTowardPlayer();

  // Movement (character_motion.cpp): the fine position is off its resting
  // place; sets `moving`.
  bool IsMoving();
  // The per-frame motion: jump, walk toward the resting place, animation,
  // the effect counters and the forced route's next step.
  void UpdateMovement();
  // One frame of the walk of the fine position toward its resting place.
  void MoveTowardTarget();
  // Runs `moveRoute` from `routeIndex` until a command ends the frame: the
  // player's own route and any character's forced route (move_routes.cpp).
  void RunMoveRoute();

  // Whether a step of `stepSize` may leave half-tile cell (x, y) in
  // direction d (step_blocking.cpp). CanMoveByScan answers alike by looking
  // at every map event; it is the reference the event cell index is tested
  // against.
  bool CanMove(int32_t cellX, int32_t cellY, int32_t d) const;
  bool CanMoveByScan(int32_t cellX, int32_t cellY, int32_t d) const;
  // Steps and turns (character_steps.cpp).
  // Straight and diagonal steps; `turn` faces the direction even when the
  // step is blocked.
  void StepDown(bool turn);
  void StepLeft(bool turn);
  void StepRight(bool turn);
  void StepUp(bool turn);
  void StepDownLeft(bool turn);
  void StepDownRight(bool turn);
  void StepUpLeft(bool turn);
  void StepUpRight(bool turn);
  // The step of keypad direction d (1..9 but 5); nothing for another value.
  void StepInDirection(int32_t d, bool turn);
  void StepRandom();
  void StepTowardPlayer();
  void StepAwayFromPlayer();
  // Toward character n (byCharacter) or tile (n, tileY); false when there is
  // nothing to do (no such character, or already there).
  bool StepTowardPoint(bool byCharacter, int32_t n, int32_t tileY);
  void StepBackward();
  void Jump(int32_t dx, int32_t dy);
  void TurnRight();
  void TurnLeft();
  void TurnAwayFromPlayer();
  // Faces along the vector (dx, dy) in eight sectors (eight-direction facing
  // only).
  void SetDirectionFromAngle(int32_t dx, int32_t dy);

  // Screen position in pixels (screen_position.cpp): the drawing anchor and
  // the row used to sort the characters for drawing.
  int32_t ScreenX(bool wrap) const;
  int32_t ScreenY(bool wrap) const;
  int32_t ScreenBaseY() const;

  // The character's save section at g_saveCursor (both writing passes).
  void WriteSave() const;
  // Reads it for the save version g_saveVersion; false when the section
  // ends early or is damaged (the cursor's overflow flag is then set).
  bool ReadSave();
  // Checks a section at g_saveCursor as ReadSave reads it, failing where it
  // fails, and moves past it without building a character.
  static bool StepOverSave();

  // The fine position of half-tile position `halfTiles` with a pixel shift:
  // halfTiles x g_tileSize x 2 + 4 x shift, kept in the int range (a save may
  // hold any position).
  static int32_t FinePosition(int32_t halfTiles, int32_t shift);

  // The character shows a graphic file or a tile chip.
  bool ShowsGraphic() const { return !graphicName.empty() || tileGraphic != -1; }
  // An erased map event: its graphic can no longer be changed.
  bool GraphicLocked() const { return erased != 0 && isPlayer == 0 && isFollower == 0; }

  std::string graphicName;
  int32_t id = -2;  // >= 0 a map event, -2 the player, -3..-7 the followers
  int32_t x = 0, y = 0;          // half tiles
  int32_t realX = 0, realY = 0;  // quarter pixels
  int32_t tileGraphic = -1;      // a tile chip shown instead of the file; -1 none
  int16_t opacity = 255;
  int16_t blendMode = 0;
  int16_t direction = 2;
  int16_t pattern = 1;
  int16_t basePattern = 1;  // the standing frame
  int16_t pageDirection = 2;  // the facing the event's page set
  int16_t graphicKind = GRAPHIC_KIND_NORMAL;
  uint8_t forcedRouteActive = 0;  // a forced route runs; the page's waits in savedRoute
  uint8_t passThrough = 0;
  uint8_t isPlayer = 0;
  uint8_t eightDirFacing = 1;
  int16_t moveType = 0;  // 0 none, 1 custom route, 2 random, 3 toward the player
  int16_t speed = 3;
  int16_t animSpeed = 2;
  int16_t frequency = 6;
  int16_t animStep = 0;
  int16_t animBase = 1;
  int32_t stopCount = 0;
  int32_t jumpCount = 0;
  int32_t jumpPeak = 0;
  int32_t waitCount = 0;
  int32_t restoreDirection = 0;  // the facing to give back when the event's run ends; 0 none
  MoveRoute moveRoute;
  MoveRoute savedRoute;
  int16_t routeIndex = 0;
  int16_t savedRouteIndex = 0;
  uint8_t walkAnime = 1;
  uint8_t stepAnime = 0;
  uint8_t directionFix = 0;
  uint8_t drawOnTop = 0;
  uint8_t stopCountAlways = 0;  // a run this event's trigger started is going on
  int32_t stepSize = 1;         // half tiles per step: 1 or 2
  uint8_t fullTileCollision = 0;
  uint8_t diagonalFallback = 0;
  uint8_t approachFallback = 0;
  int16_t lastShadowNumber = -1;
  uint8_t erased = 0;
  uint8_t isFollower = 0;
  uint8_t playerFlag = 0;
  uint8_t moving = 0;
  uint8_t movingLastFrame = 0;
  int32_t height = 0;  // pixels drawn above the position
  std::vector<int32_t> reservedInts;
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t flashColor = 0;
  int32_t flashTotal = 1;
  int32_t flashLeft = 0;
  int32_t shakeAmpX = 0, shakeAmpY = 0;
  int32_t shakeCount = 0;
  int32_t shakePeriod = 1;
  int32_t shakePhase = 0;
  int32_t offsetX = 0, offsetY = 0;
  int32_t cycleColor = 0;
  int32_t cyclePeriod = 0;
  int32_t cyclePos = 0;
  int32_t cycleMode = 0;
  int32_t lastStepDirection = 0;
  uint8_t movingTwoFramesAgo = 0;
  // The current page's trigger-range bytes; element 0 is the companion
  // graphic (255 none), 1 and 2 (when present) the trigger ranges.
  std::vector<uint8_t> triggerRange = std::vector<uint8_t>(1, 0);
  std::vector<int32_t> stepHistory;  // the player's steps, newest first
  int32_t fadeTarget = 0, fadeStart = 0, fadeLeft = 0, fadeTotal = 0;
  std::vector<std::string> overlayNames;  // never ends with an empty name
  int32_t drawValueA = 0;  // a forced frame of the sheet
  int32_t standAnime = 0;
  int32_t overlayChanged = 0;  // the sprite reloads the overlays and clears it
  uint8_t useMaskScreen = 0;
  Vizu_CharacterSprite* sprite = nullptr;  // not owned
  int32_t shiftX = 0, shiftY = 0;          // pixel shift
  int32_t sliding = 0;
  int32_t slideCrossed = 0;
  int32_t slideTotalX = 0, slideTotalY = 0;
  int32_t slidFrameX = 0, slidFrameY = 0;
  int32_t slidPrevX = 0, slidPrev2X = 0, slidPrevY = 0, slidPrev2Y = 0;
  std::vector<int32_t> slideHistoryA, slideHistoryB;
  uint8_t slideRecorded = 0;
  double animCounter = 0.0;
  // The fine position is off the half-tile grid (read by system value 112).
  uint8_t offGrid = 0;
};

// Page options: settings byte 4 of a page's route.
enum PageOption : uint8_t {
  PAGE_OPTION_STEP_ANIME = 0x01,
  PAGE_OPTION_WALK_ANIME = 0x02,
  PAGE_OPTION_DIRECTION_FIX = 0x04,
  PAGE_OPTION_PASS_THROUGH = 0x08,
  PAGE_OPTION_DRAW_ON_TOP = 0x10,
  PAGE_OPTION_FULL_TILE = 0x20,
  PAGE_OPTION_HALF_UP = 0x40,
  PAGE_OPTION_HALF_LEFT = 0x80,
};

// One event of the current map: a character that carries a copy of its
// map-event record, takes its appearance, movement, trigger and commands from
// the highest page whose conditions hold, and asks the main interpreter to
// run them (startRequested). A parallel page runs in the event's own
// interpreter.
class Vizu_Event : public Vizu_Character {
 public:
  Vizu_Event() : Vizu_Event(-1, MapEvent{}) {}
  // Builds the event of map `mapNumber` from `record`: placed at the
  // record's tile position (half a tile up or left by the first page's
  // options), then its page is chosen.
  Vizu_Event(int32_t mapNumber, MapEvent record);

  // With 0 chooses the page again by the conditions; with 1 only applies
  // the appearance of the page it has.
  void Refresh(int32_t appearanceOnly) override;
  // The event counts as ground the player stands on: it shows nothing or is
  // pass-through, and the map lets one stand on its cell.
  bool AllowsPassage() const;
  // The event tries to step onto (x, y): a touch-either-way page starts when
  // the player is there.
  void CheckTouchAt(int32_t cellX, int32_t cellY);
  // The event's own start test of each frame: a touch-either-way page with
  // the player standing inside its area, an auto-start page.
  void UpdateStartRequest();
  // The horizontal and vertical trigger ranges of the active page (0 when
  // the page has fewer than three range bytes or there is no page).
  int32_t RangeX() const;
  int32_t RangeY() const;
  // The active page's list holds a command: the end record that closes every
  // list is none, so an auto-start page with only that never starts.
  bool HasCommandsToRun() const;

  // The per-frame update (map_event_update.cpp): erase fade, motion, own
  // movement, slide touch, loop wrap, start test, own interpreter.
  void Update();
  // A step with the touch test, through the character steps.
  void MoveDown(bool turnFirst);
  void MoveLeft(bool turnFirst);
  void MoveRight(bool turnFirst);
  void MoveUp(bool turnFirst);
  void MoveDownLeft(bool turnFirst);
  void MoveDownRight(bool turnFirst);
  void MoveUpLeft(bool turnFirst);
  void MoveUpRight(bool turnFirst);
  // The move operation of keypad direction d; nothing for another value.
  void MoveInDirection(int32_t d, bool turnFirst);
  // The autonomous steps of the movement types random and toward the player.
  void StepRandomly();
  void StepTowardPlayer();
  void StepForward();
  // Runs the page's own route (or a forced one) with the map event's step
  // operations and operand rules (move_routes.cpp).
  void RunMoveRoute();

  int32_t mapNumber = -1;
  // The event's own interpreter: empty, or one while the page is parallel
  // (copying the event clones it).
  InterpreterBox interpreters;
  int32_t pageIndex = -1;    // the active page; -1 none
  int32_t appliedPage = -1;  // the page whose appearance was applied last
  MapEventPage page;
  int32_t trigger = TRIGGER_ACTION_KEY;
  uint8_t startRequested = 0;
  MapEvent eventData;
  std::vector<EventCommand> commands;  // the active page's list
  int32_t eraseLeft = -1;
  int32_t eraseTotal = -1;  // -1: no erase under way
  int32_t eraseStartOpacity = 255;

 private:
  void ApplyNoPage();
  void ApplyPage(const MapEventPage& source);
  void StartPage();
  // The player stands inside the trigger area (the standing form of the
  // touch-either-way test).
  bool PlayerInsideArea() const;
};

inline constexpr int32_t PARTY_FOLLOWERS = 5;
// The step history's length once the followers have gathered.
inline constexpr int32_t STEP_HISTORY_LENGTH = 100;

using FollowerArray = std::array<Vizu_Character, PARTY_FOLLOWERS>;

// The character the user steers, with the five followers that trail it.
// Copying or moving the player copies or moves its followers (a save
// snapshot holds them).
class Vizu_Player : public Vizu_Character {
 public:
  Vizu_Player();

  // One frame (player.cpp): the input phase (steps and the action key) and
  // the motion phase (the step under way, slides, the followers, the camera,
  // the loop wrap, the routes and the touch starts).
  void Update(int32_t inputPhase, int32_t motionPhase);
  // A step of the player's step size from (x, y) in direction d stays on a
  // plain map and is allowed by CanMove.
  bool CanEnter(int32_t cellX, int32_t cellY, int32_t d) const;
  // The start tests; a mask has a byte per trigger (EventTrigger), non-zero
  // letting that trigger start. True when an event fitted. Nothing starts
  // while the main interpreter is busy.
  bool CheckEventsHere(const std::array<uint8_t, 5>& mask);
  bool CheckEventsInFront(const std::array<uint8_t, 5>& mask);
  bool CheckTouchEvents(int32_t cellX, int32_t cellY, int32_t d);

  // The followers (followers.cpp): one frame of them; a step recorded for
  // them; every follower put on the player with a history of zeros.
  void UpdateFollowers();
  void PushStepHistory(int32_t d);
  void GatherFollowers();

  // The player's save section at g_saveCursor (player_save.cpp): its
  // character section, the followers', the lockstep and the histories.
  void WriteSave() const;
  bool ReadSave();

  uint8_t cellChanged = 0;  // the cell changed since the last events-here check
  // Followers repeat the player's last step at once (the party command).
  uint8_t lockstep = 0;
  int32_t lockstepDirection = 0;
  FollowerArray followers;

 private:
  void TakeInput();
  void TakeActionKey();
  void RunMotion(bool wasMoving, int32_t oldX, int32_t oldY);
  void WrapOnLoopingMap();
  void TouchSlideCell();
};

extern Vizu_Player g_player;
// The player's followers (g_player.followers): one list, two names.
extern FollowerArray& g_followers;
// The map's events (g_map.events): one list, two names.
extern std::vector<Vizu_Event>& g_mapEvents;

// Replaces g_player (and its followers) by fresh ones.
void ResetPlayer();

// Whether the main interpreter has no command list in use.
bool MainInterpreterIdle();

// No solid map event with a graphic (other than one with the player's id)
// stands on half-tile cell (x, y).
// (step_blocking.cpp; ...ByScan looks at every event, the reference for the
// event cell index.)
bool IsCellFreeOfEvents(int32_t cellX, int32_t cellY);
bool IsCellFreeOfEventsByScan(int32_t cellX, int32_t cellY);
