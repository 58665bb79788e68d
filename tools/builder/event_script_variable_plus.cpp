/*
 * Packs one request for information into a command of four arguments: the target, the flags word
 * and two values saying what is read. Each reader fixes its own information kind, lets
 * VariablePlusFlags build the word and passes on what Command returns.
 */
#include "event_script_variable_plus.h"

#include "data/event_command_codes.h"

namespace {
constexpr int32_t kHalfTilesBit = 0x20;
}  // namespace

int32_t VariablePlusFlags(int32_t informationKind, int32_t assignKind, int32_t query, int32_t bits) {
  // Only bits goes in unmasked. Kind 2, assignment 1, query 3 and bits 0x20 give 0x32120.
  return bits | (assignKind & 15) << 8 | (informationKind & 15) << 12 | (query & 0xFF) << 16;
}

EventScript& ReadCharacterInfo(EventScript& script, int32_t target, int32_t character, int32_t info,
                               int32_t assignKind) {
  return script.Command(CMD_SET_VARIABLE_PLUS, {target, VariablePlusFlags(1, assignKind), character, info});
}

EventScript& ReadMapPosition(EventScript& script, int32_t target, int32_t x, int32_t y, int32_t query,
                             bool halfTiles, int32_t assignKind) {
  return script.Command(CMD_SET_VARIABLE_PLUS,
                        {target, VariablePlusFlags(2, assignKind, query, halfTiles ? kHalfTilesBit : 0), x, y});
}

EventScript& ReadOtherInfo(EventScript& script, int32_t target, int32_t info, int32_t assignKind) {
  // The last argument is a plain 0, which keeps the same four-argument layout as the other
  // readers.
  return script.Command(CMD_SET_VARIABLE_PLUS, {target, VariablePlusFlags(3, assignKind), info, 0});
}

EventScript& ReadPictureInfo(EventScript& script, int32_t target, int32_t picture, int32_t property,
                             int32_t assignKind) {
  return script.Command(CMD_SET_VARIABLE_PLUS, {target, VariablePlusFlags(4, assignKind), picture, property});
}
