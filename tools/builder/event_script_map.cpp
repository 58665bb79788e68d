/*
 * Free functions that each append one command to an EventScript and hand it back for chaining.
 * Their work is to pack readable parameters into operand words made of bit fields. Several
 * functions share a command code, and then the low bits of a word, a high flag bit or a -1 in an
 * operand tells the forms apart. Where a field is masked, an oversized value loses its upper bits
 * and does not spill into its neighbours.
 */
#include "builder/event_script_map.h"

#include <algorithm>
#include <utility>

#include "data/event_command_codes.h"

namespace {
constexpr int32_t MAX_CHOICE_ROWS = 10;
// Set in the first operand when the command is about a single key code in the second operand;
// without it the low byte is a set of button bits.
constexpr int32_t KIND_KEY = 1 << 28;
}  // namespace

EventScript& ShowMessage(EventScript& script, const std::string& text) {
  return script.Command(CMD_MESSAGE, {}, {text});
}

EventScript& ShowChoices(EventScript& script, const std::vector<std::string>& rows, int32_t cancelKind) {
  // Rows past the tenth are dropped, and the count goes in the low four bits. Three rows with
  // cancel kind -1 give 3 | 1 << 4, which is 0x13.
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(rows.size()), MAX_CHOICE_ROWS);
  // The choice window counts the cancel kind from -2.
  const int32_t flags = count | ((cancelKind + 2) & 15) << 4;
  return script.Command(CMD_CHOICES, {flags}, std::vector<std::string>(rows.begin(), rows.begin() + count));
}

EventScript& KeyInput(EventScript& script, const KeyInputLayout& layout) {
  // Bits 0-3 are the sub-kind, 4-6 the button bits, 7 the wait and 8-11 the device. Device 1 with
  // waiting and the rest at 0 gives 0x180.
  int32_t flags = (layout.device & 15) << 8 | (layout.subKind & 15) | (layout.buttonBits & 0x70);
  if (layout.wait) flags |= 0x80;
  std::vector<int32_t> arguments = {layout.target, flags};
  // The third operand is either a key code, announced by bit 12, or the point of device 6. A key
  // code other than 0 wins, and the point is then left out.
  if (layout.keyCode != 0) {
    arguments[1] |= 0x1000;
    arguments.push_back(layout.keyCode);
  } else if (layout.device == 6) {
    arguments.push_back(layout.point);
  }
  return script.Command(CMD_KEY_INPUT, arguments);
}

EventScript& WaitForAnyKey(EventScript& script, int32_t target) {
  KeyInputLayout layout;
  layout.target = target;
  layout.device = 1;
  layout.wait = true;
  return KeyInput(script, layout);
}

EventScript& SimulateButtons(EventScript& script, int32_t bits) {
  return script.Command(CMD_SIMULATE_KEYS, {bits & 0xFF});
}
EventScript& SimulateKey(EventScript& script, int32_t keyCode) {
  return script.Command(CMD_SIMULATE_KEYS, {KIND_KEY, keyCode});
}
EventScript& LockButtons(EventScript& script, int32_t bits, int32_t mode) {
  // The mode must be given in place, as 0x100, 0x200 or both; a plain 1 or 2 is masked away. Bits
  // 0x11 with mode 0x100 give 0x111.
  return script.Command(CMD_LOCK_KEYS, {(bits & 0xFF) | (mode & 0x300)});
}
EventScript& LockKey(EventScript& script, int32_t keyCode, bool locked) {
  return script.Command(CMD_LOCK_KEYS, {KIND_KEY | (locked ? 0x100 : 0), keyCode});
}

EventScript& TransferPlayer(EventScript& script, int32_t map, int32_t x, int32_t y, PlaceTransition transition) {
  // The first operand -1 stands for the player here and the fourth names the map. The transition
  // starts at bit 4, clear of bit 0, which PlaceCharacter uses for half tiles.
  return script.Command(CMD_MOVE_PLACE, {-1, x, y, map, static_cast<int32_t>(transition) << 4});
}
EventScript& PlaceCharacter(EventScript& script, int32_t character, int32_t x, int32_t y, bool halfTiles) {
  return script.Command(CMD_MOVE_PLACE, {character, x, y, -1, halfTiles ? 1 : 0});
}
// The route is taken by value, so the caller's own keeps its options. Bit 0x04 is set or cleared
// explicitly so that `waitForIt` overrides what the route held: options 0x05 become 0x01 without
// waiting.
EventScript& ForcedRoute(EventScript& script, int32_t character, MoveRoute route, bool waitForIt) {
  if (waitForIt)
    route.settings[ROUTE_OPTIONS] |= 0x04;
  else
    route.settings[ROUTE_OPTIONS] &= static_cast<uint8_t>(~0x04);
  // AttachRoute acts on the last command, so it has to follow directly on the one that carries the
  // route.
  return script.Command(CMD_MOVE_ROUTE, {character}).AttachRoute(route);
}

EventScript& ChangeChips(EventScript& script, int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t chip) {
  return script.Command(CMD_CHANGE_CHIP, {layer, x, y, width, height, chip});
}

// The low four bits of the first operand choose the operation: 0 removes, 1 inserts, 2 replaces
// and 4 runs a party action. Forms without a graphic still pass one empty string, so each has the
// same number of strings.
EventScript& InsertPartyMember(EventScript& script, int32_t slot, const std::string& graphic) {
  return script.Command(CMD_CHARACTER_OPERATION, {1, slot}, {graphic});
}
EventScript& ReplacePartyMember(EventScript& script, int32_t slot, const std::string& graphic) {
  return script.Command(CMD_CHARACTER_OPERATION, {2, slot}, {graphic});
}
EventScript& RemovePartyMember(EventScript& script, int32_t slot) {
  return script.Command(CMD_CHARACTER_OPERATION, {0, slot}, {""});
}
EventScript& PartyAction(EventScript& script, int32_t action) {
  // The action sits above the operation: action 3 gives 4 | 3 << 4, which is 0x34. The slot plays
  // no part and stays 0.
  return script.Command(CMD_CHARACTER_OPERATION, {4 | (action & 15) << 4, 0}, {""});
}

EventScript& ScrollView(EventScript& script, int32_t dx, int32_t dy, int32_t speed, bool wait, bool pixels) {
  // The low four bits stay 0 for a scroll by distance; the functions below put 1, 2 or 3 there.
  // Speed 3 with waiting and pixels gives 0x330.
  const int32_t flags = (speed & 15) << 4 | (wait ? 0x100 : 0) | (pixels ? 0x200 : 0);
  return script.Command(CMD_SCROLL_SCREEN, {flags, dx, dy});
}
EventScript& ScrollToPlayer(EventScript& script, int32_t speed, bool wait) {
  return script.Command(CMD_SCROLL_SCREEN, {1 | (speed & 15) << 4 | (wait ? 0x100 : 0), 0, 0});
}
EventScript& LockView(EventScript& script, bool locked) {
  // Value 2 locks the view and 3 releases it; speed, wait and distances are left at 0.
  return script.Command(CMD_SCROLL_SCREEN, {locked ? 2 : 3, 0, 0});
}
