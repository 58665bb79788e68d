#pragma once
// The picture command (code 150) and the effect command (code 290) written
// in their stored operand layout. Operand n is argument n of the command
// (argument 0 is the code); the constants below name the positions, so that
// a reader of the stored commands and the writer agree on one table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/event_script.h"

// --- The picture command.
enum PictureOperation : int32_t {
  PICTURE_OP_SHOW = 0,
  PICTURE_OP_MOVE = 1,
  PICTURE_OP_ERASE = 2,
  PICTURE_OP_RESET_DELAYS = 3,
};

// What a show shows (bits 4..7 of the flags word).
enum PictureDisplayKind : int32_t {
  PICTURE_DISPLAY_FILE = 0,           // file named by string 0
  PICTURE_DISPLAY_FILE_VARIABLE = 1,  // file named by the string variable of operand 12
  PICTURE_DISPLAY_TEXT = 2,           // text picture of string 0
  PICTURE_DISPLAY_WINDOW = 3,         // as 0, in window form
  PICTURE_DISPLAY_WINDOW_VARIABLE = 4,
};

// Zoom modes (bits 20..23): which zoom operands feed the two zooms.
enum PictureZoomMode : int32_t {
  PICTURE_ZOOM_BOTH = 0,         // both from operand 10
  PICTURE_ZOOM_SECOND_ONLY = 1,  // the second from operand 10
  PICTURE_ZOOM_FIRST_ONLY = 2,   // the first from operand 10
  PICTURE_ZOOM_SEPARATE = 3,     // first operand 10, second operand 19
  PICTURE_ZOOM_KEEP = 4,
};

// Operand positions of the picture command.
enum PictureOperand : size_t {
  PICTURE_OPERAND_FLAGS = 1,
  PICTURE_OPERAND_NUMBER = 2,
  PICTURE_OPERAND_FRAMES = 3,  // the range end of a delay reset
  PICTURE_OPERAND_DIV_X = 4,   // the delay of an erase
  PICTURE_OPERAND_DIV_Y = 5,
  PICTURE_OPERAND_PATTERN = 6,  // the range end of an erase
  PICTURE_OPERAND_OPACITY = 7,
  PICTURE_OPERAND_X = 8,
  PICTURE_OPERAND_Y = 9,
  PICTURE_OPERAND_ZOOM = 10,
  PICTURE_OPERAND_ANGLE = 11,
  PICTURE_OPERAND_NAME_VARIABLE = 12,
  PICTURE_OPERAND_COLOR = 13,
  PICTURE_OPERAND_DELAY = 14,
  PICTURE_OPERAND_RANGE_END = 15,
  PICTURE_OPERAND_RED = 16,
  PICTURE_OPERAND_GREEN = 17,
  PICTURE_OPERAND_BLUE = 18,
  PICTURE_OPERAND_ZOOM_2 = 19,
  PICTURE_OPERAND_CORNERS = 20,  // 20..25: X and Y of corners 2, 3 and 4
};

// Flags-word bits beside the fields.
inline constexpr int32_t PICTURE_COMMAND_RANGE = 0x1000000;
inline constexpr int32_t PICTURE_COMMAND_BLEND_256 = 0x2000000;  // the show's blend + 256: follows the scroll
inline constexpr int32_t PICTURE_COMMAND_FOUR_CORNERS = 0x4000000;
inline constexpr int32_t PICTURE_COMMAND_BLEND_512 = 0x8000000;  // the show's blend + 512: tiled window
// A colour operand with this bit takes the channels from operands 16..18.
inline constexpr int32_t PICTURE_COLOR_FROM_OPERANDS = 0x2000000;

// One picture command by name; the defaults are those of a plain show.
struct PictureCommand {
  int32_t operation = PICTURE_OP_SHOW;
  int32_t display = PICTURE_DISPLAY_FILE;
  int32_t blend = 0;   // 0..15; 15 keeps the blend in a move
  int32_t anchor = 0;  // PictureAnchor
  bool relative = false;
  int32_t zoomMode = PICTURE_ZOOM_BOTH;
  bool followsScroll = false;   // blend extension 256
  bool tiledWindow = false;     // blend extension 512 (wins over 256)
  int32_t number = 1;
  std::optional<int32_t> rangeEnd;
  int32_t frames = 0;
  int32_t divX = 1, divY = 1;
  int32_t pattern = 1;
  int32_t opacity = 255;
  int32_t x = 0, y = 0;
  int32_t zoom = 100, zoom2 = 100;
  int32_t angle = 0;
  int32_t nameVariable = 0;
  int32_t color = 0x646464;
  std::optional<std::array<int32_t, 3>> colorChannels;  // operands 16..18
  int32_t delay = 0;
  // The second, third and fourth corners of the four-corner form (x, y each).
  std::optional<std::array<int32_t, 6>> corners;
  std::string text;  // the file name, shape text or text of the picture
};

// The flags word (operand 1) of `command`.
int32_t PictureCommandFlags(const PictureCommand& command);
// Operands 1.. of `command`, as many as its form needs.
std::vector<int32_t> PictureCommandOperands(const PictureCommand& command);

// Appends the command to `script`.
EventScript& AddPictureCommand(EventScript& script, const PictureCommand& command);
// A move of picture `number` to (x, y) over `frames`, the other values kept.
PictureCommand PictureMove(int32_t number, int32_t x, int32_t y, int32_t frames);
// An erase fading out over `frames`.
PictureCommand PictureErase(int32_t number, int32_t frames, int32_t delay = 0);

// --- The effect command.
enum EffectTarget : int32_t {
  EFFECT_TARGET_PICTURES = 0,
  EFFECT_TARGET_CHARACTER = 1,
  EFFECT_TARGET_MAP_ZOOM = 2,
  EFFECT_TARGET_MASK = 3,
};

enum EffectOperand : size_t {
  EFFECT_OPERAND_FLAGS = 1,
  EFFECT_OPERAND_FRAMES = 2,
  EFFECT_OPERAND_FIRST = 3,
  EFFECT_OPERAND_LAST = 4,
  EFFECT_OPERAND_P1 = 5,
  EFFECT_OPERAND_P2 = 6,
  EFFECT_OPERAND_P3 = 7,
};

struct EffectCommand {
  int32_t target = EFFECT_TARGET_PICTURES;
  int32_t effect = 0;  // 0..255
  int32_t frames = 0;
  int32_t first = 0, last = 0;
  int32_t p1 = 0, p2 = 0, p3 = 0;
  std::string name;  // graphic or mask file
};

std::vector<int32_t> EffectCommandOperands(const EffectCommand& command);
EventScript& AddEffectCommand(EventScript& script, const EffectCommand& command);
// Effect `effect` on the pictures first..last.
EffectCommand PictureEffectCommand(int32_t first, int32_t last, int32_t effect, int32_t p1, int32_t p2, int32_t p3,
                                   int32_t frames);
