#pragma once
// Layouts of the message, key-input, map and character commands for the
// event-script builder: each appends one command to `script` with its
// operands where the interpreter reads them. Number operands are literals
// below 1,000,000 or variable addresses.
#include <cstdint>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "data/move_route.h"

// A message; choices that follow directly open with it.
EventScript& ShowMessage(EventScript& script, const std::string& text);
// Choices with up to ten rows (more are dropped). The cancel setting is
// stored as `cancelKind` + 2; a cancel leaves `cancelKind` + 2 in the
// branch state, the chosen row its row + 2.
EventScript& ShowChoices(EventScript& script, const std::vector<std::string>& rows, int32_t cancelKind);

// Key input into `target`: `device` 0 buttons and directions, 1 keyboard, 2
// pad buttons, 3 mouse, 4 pad analog values, 5 hat, 6 touch; `subKind` and
// `buttonBits` (0x10, 0x20, 0x40) as the device reads them; `keyCode`
// (100..355 or 301..315) when not 0; `point` the touch point.
struct KeyInputLayout {
  int32_t target = 0;
  int32_t device = 0;
  int32_t subKind = 0;
  int32_t buttonBits = 0;
  bool wait = false;
  int32_t keyCode = 0;
  int32_t point = 0;
};
EventScript& KeyInput(EventScript& script, const KeyInputLayout& layout);
// Waits for any key and stores its code in `target`.
EventScript& WaitForAnyKey(EventScript& script, int32_t target);
// Inputs faked for the next poll: buttons and directions by their bits
// (0x01..0x04 buttons, 0x10 down, 0x20 left, 0x40 right, 0x80 up), a key.
EventScript& SimulateButtons(EventScript& script, int32_t bits);
EventScript& SimulateKey(EventScript& script, int32_t keyCode);
// Locks: `mode` 0 open, 0x100 events only, 0x200 locked for the named
// buttons and directions; a key (-1 every key) locked or opened.
EventScript& LockButtons(EventScript& script, int32_t bits, int32_t mode);
EventScript& LockKey(EventScript& script, int32_t keyCode, bool locked);

// Transition kinds of the place command.
enum PlaceTransition : int32_t { PLACE_NO_TRANSITION = 0, PLACE_FADE = 1, PLACE_FADE_WITH_CAPTURE = 2 };
// Transfers the player to (x, y) in tiles of map `map` (-1 the current one).
EventScript& TransferPlayer(EventScript& script, int32_t map, int32_t x, int32_t y,
                            PlaceTransition transition = PLACE_NO_TRANSITION);
// Puts a character (-2 this event, an event ID, -3..-7 the followers) on
// (x, y) of the current map, in tiles or half tiles.
EventScript& PlaceCharacter(EventScript& script, int32_t character, int32_t x, int32_t y, bool halfTiles = false);
// Gives a character a forced move route; `waitForIt` makes the run wait.
EventScript& ForcedRoute(EventScript& script, int32_t character, MoveRoute route, bool waitForIt);

// Fills a rectangle of `layer` (1..3) with chip `chip` (0..31 autotiles, 32
// on basic chips, in the layers' numbering through a variable; literals go
// through the command's chip numbering).
EventScript& ChangeChips(EventScript& script, int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t chip);

// Party slots 1 (the player) to 6.
EventScript& InsertPartyMember(EventScript& script, int32_t slot, const std::string& graphic);
EventScript& ReplacePartyMember(EventScript& script, int32_t slot, const std::string& graphic);
EventScript& RemovePartyMember(EventScript& script, int32_t slot);
// Party actions: 0 close gaps, 1 clear, 2 gather, 3/4 lockstep on/off, 5/6
// hide/show, 7 store, 8 restore, 9/10 followers follow on/off.
EventScript& PartyAction(EventScript& script, int32_t action);

// Scrolls the view by (dx, dy) tiles (or pixels) at `speed`, or back to the
// player; optionally waiting for the scroll.
EventScript& ScrollView(EventScript& script, int32_t dx, int32_t dy, int32_t speed, bool wait, bool pixels = false);
EventScript& ScrollToPlayer(EventScript& script, int32_t speed, bool wait);
EventScript& LockView(EventScript& script, bool locked);
