/*
 * Turns picture and effect structs into the integer operands and strings of their commands and
 * appends them to a script. Helper functions fill a struct for common cases, the operand functions
 * lay it out by the position constants, and the Add functions hand the result to script.Command.
 * Some positions change meaning with the operation, so the flags word and the layout must come
 * from the same struct.
 */
#include "builder/event_script_pictures.h"

#include <algorithm>

#include "data/event_command_codes.h"

namespace {

// PictureMove stores these two so that the struct's show defaults, such as opacity 255, do not end
// up in a move.
constexpr int32_t kKeep = -1000000;
constexpr int32_t kKeepColour = 0x1000000;

// Positions count from 1, so 0 must not be passed. Gaps are filled with zeros: putting v at 4 in
// an empty list gives {0, 0, 0, v}.
void Put(std::vector<int32_t>& operands, size_t position, int32_t value) {
  if (operands.size() < position) operands.resize(position, 0);
  operands[position - 1] = value;
}

}  // namespace

// Each field is masked to four bits so that an oversized value cannot spill into its neighbour. A
// command from PictureMove gives 1 | 0xF00 | 0x400000 = 0x400F01.
int32_t PictureCommandFlags(const PictureCommand& c) {
  int32_t flags = (c.operation & 15) | (c.display & 15) << 4 | (c.blend & 15) << 8 | (c.anchor & 15) << 12 |
                  (c.relative ? 1 : 0) << 16 | (c.zoomMode & 15) << 20;
  // Tests presence, not value: a range end of 0, or one equal to the number, still sets the bit.
  if (c.rangeEnd) flags |= PICTURE_COMMAND_RANGE;
  if (c.followsScroll) flags |= PICTURE_COMMAND_BLEND_256;
  if (c.tiledWindow) flags |= PICTURE_COMMAND_BLEND_512;
  if (c.corners) flags |= PICTURE_COMMAND_FOUR_CORNERS;
  return flags;
}

std::vector<int32_t> PictureCommandOperands(const PictureCommand& c) {
  // Position n of the command is element n - 1 here (the code comes first).
  std::vector<int32_t> operands;
  Put(operands, PICTURE_OPERAND_FLAGS, PictureCommandFlags(c));
  Put(operands, PICTURE_OPERAND_NUMBER, c.number);
  // Without a range end the range closes on the picture itself, so the short forms below can store
  // it unconditionally.
  const int32_t end = c.rangeEnd.value_or(c.number);
  if (c.operation == PICTURE_OP_RESET_DELAYS) {
    Put(operands, PICTURE_OPERAND_FRAMES, end);
    return operands;
  }
  Put(operands, PICTURE_OPERAND_FRAMES, c.frames);
  // Position 5 is left to the zero fill: PictureErase(5, 30) gives {2, 5, 30, 0, 0, 5}.
  if (c.operation == PICTURE_OP_ERASE) {
    Put(operands, PICTURE_OPERAND_DIV_X, c.delay);
    Put(operands, PICTURE_OPERAND_PATTERN, end);
    return operands;
  }
  Put(operands, PICTURE_OPERAND_DIV_X, c.divX);
  Put(operands, PICTURE_OPERAND_DIV_Y, c.divY);
  Put(operands, PICTURE_OPERAND_PATTERN, c.pattern);
  Put(operands, PICTURE_OPERAND_OPACITY, c.opacity);
  Put(operands, PICTURE_OPERAND_X, c.x);
  Put(operands, PICTURE_OPERAND_Y, c.y);
  Put(operands, PICTURE_OPERAND_ZOOM, c.zoom);
  Put(operands, PICTURE_OPERAND_ANGLE, c.angle);
  Put(operands, PICTURE_OPERAND_NAME_VARIABLE, c.nameVariable);
  Put(operands, PICTURE_OPERAND_COLOR, c.color | (c.colorChannels ? PICTURE_COLOR_FROM_OPERANDS : 0));
  Put(operands, PICTURE_OPERAND_DELAY, c.delay);
  // The later operands are read only when present; one present operand
  // makes every earlier one present too.
  if (c.rangeEnd || c.colorChannels || c.zoomMode == PICTURE_ZOOM_SEPARATE || c.corners) {
    Put(operands, PICTURE_OPERAND_RANGE_END, end);
  }
  if (c.colorChannels || c.zoomMode == PICTURE_ZOOM_SEPARATE || c.corners) {
    // Without channels the three 100s only hold the places before the second zoom, since the
    // colour operand then lacks the bit that selects them. Corners alone therefore still produce
    // all 25 operands.
    const std::array<int32_t, 3> channels = c.colorChannels.value_or(std::array<int32_t, 3>{100, 100, 100});
    Put(operands, PICTURE_OPERAND_RED, channels[0]);
    Put(operands, PICTURE_OPERAND_GREEN, channels[1]);
    Put(operands, PICTURE_OPERAND_BLUE, channels[2]);
  }
  if (c.zoomMode == PICTURE_ZOOM_SEPARATE || c.corners) Put(operands, PICTURE_OPERAND_ZOOM_2, c.zoom2);
  if (c.corners) {
    for (size_t i = 0; i < c.corners->size(); ++i) Put(operands, PICTURE_OPERAND_CORNERS + i, (*c.corners)[i]);
  }
  return operands;
}

EventScript& AddPictureCommand(EventScript& script, const PictureCommand& command) {
  std::vector<std::string> strings;
  // A show carries string 0 even when its text is empty; other operations get a string only when
  // there is text.
  if (!command.text.empty() || command.operation == PICTURE_OP_SHOW) strings.push_back(command.text);
  return script.Command(CMD_PICTURE, PictureCommandOperands(command), std::move(strings));
}

PictureCommand PictureMove(int32_t number, int32_t x, int32_t y, int32_t frames) {
  PictureCommand move;
  move.operation = PICTURE_OP_MOVE;
  move.number = number;
  move.x = x;
  move.y = y;
  move.frames = frames;
  // The blend field is four bits wide, so keeping is marked by 15 here rather than by kKeep, which
  // the mask would cut to 0.
  move.blend = 15;
  move.zoomMode = PICTURE_ZOOM_KEEP;
  move.pattern = move.opacity = move.angle = kKeep;
  move.divX = move.divY = 0;
  move.color = kKeepColour;
  return move;
}

PictureCommand PictureErase(int32_t number, int32_t frames, int32_t delay) {
  PictureCommand erase;
  erase.operation = PICTURE_OP_ERASE;
  erase.number = number;
  erase.frames = frames;
  erase.delay = delay;
  return erase;
}

std::vector<int32_t> EffectCommandOperands(const EffectCommand& c) {
  std::vector<int32_t> operands;
  // Target 1 with effect 3 gives 0x31; an effect above 255 loses its high bits.
  Put(operands, EFFECT_OPERAND_FLAGS, (c.target & 15) | (c.effect & 255) << 4);
  Put(operands, EFFECT_OPERAND_FRAMES, c.frames);
  Put(operands, EFFECT_OPERAND_FIRST, c.first);
  Put(operands, EFFECT_OPERAND_LAST, c.last);
  Put(operands, EFFECT_OPERAND_P1, c.p1);
  Put(operands, EFFECT_OPERAND_P2, c.p2);
  Put(operands, EFFECT_OPERAND_P3, c.p3);
  return operands;
}

EventScript& AddEffectCommand(EventScript& script, const EffectCommand& command) {
  std::vector<std::string> strings;
  if (!command.name.empty()) strings.push_back(command.name);
  return script.Command(CMD_EFFECT, EffectCommandOperands(command), std::move(strings));
}

// Frames come last here but are stored as operand 2. The name stays empty, so AddEffectCommand
// adds no string.
EffectCommand PictureEffectCommand(int32_t first, int32_t last, int32_t effect, int32_t p1, int32_t p2, int32_t p3,
                                   int32_t frames) {
  EffectCommand command;
  command.target = EFFECT_TARGET_PICTURES;
  command.effect = effect;
  command.first = first;
  command.last = last;
  command.p1 = p1;
  command.p2 = p2;
  command.p3 = p3;
  command.frames = frames;
  return command;
}
