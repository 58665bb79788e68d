// The picture command (150): decodes the operands into the picture
// manager's parameters, then shows, moves or erases every picture of a
// number range, or empties their queues of delayed commands. Moves, erases
// and delay resets walk the pictures that exist, never the numbers of the
// range, so a range of two billion numbers costs what its pictures cost.
#include <algorithm>
#include <array>
#include <string>

#include "catalogue/catalog_format.h"
#include "interpreter/command_operands.h"
#include "interpreter/picture_watch_trace.h"
#include "interpreter/services/picture_services.h"
#include "interpreter/services/text_services.h"
#include "interpreter/vizu_interpreter.h"
#include "map/vizu_map.h"
#include "runtime/replace_all.h"
#include "text/token_conversions.h"

namespace {

enum : int32_t { OP_SHOW = 0, OP_MOVE = 1, OP_ERASE = 2, OP_RESET_DELAYS = 3 };
enum : int32_t { SHOW_FILE = 0, SHOW_FILE_VARIABLE = 1, SHOW_TEXT = 2, SHOW_WINDOW = 3, SHOW_WINDOW_VARIABLE = 4 };

constexpr int32_t RANGE_BIT = 0x1000000;
constexpr int32_t BLEND_256_BIT = 0x2000000;
constexpr int32_t FOUR_CORNERS_BIT = 0x4000000;
constexpr int32_t BLEND_512_BIT = 0x8000000;
// A colour operand with this bit takes its channels from operands 16..18.
constexpr int32_t COLOR_FROM_OPERANDS_BIT = 0x2000000;
constexpr int32_t MAX_CHANNEL = 200;

// Operand positions (argument 0 is the code).
enum : size_t {
  FLAGS = 1,
  NUMBER = 2,
  FRAMES = 3,
  DIV_X = 4,
  DIV_Y = 5,
  PATTERN = 6,
  OPACITY = 7,
  X = 8,
  Y = 9,
  ZOOM = 10,
  ANGLE = 11,
  NAME_VARIABLE = 12,
  COLOR = 13,
  DELAY = 14,
  RANGE_END = 15,
  RED = 16,
  ZOOM_2 = 19,
  CORNERS = 20,
};

bool Present(const EventCommand& command, size_t operand) { return command.arguments.size() > operand; }

// The operation's name in the watch, with the delay when there is one.
std::string WatchText(int32_t operation, int32_t delay) {
  static constexpr const char* kNames[] = {"New", "Move", "Delete", "Delay Reset"};
  std::string text = GetCatalogText(kNames[operation]);
  if (operation != OP_RESET_DELAYS && delay >= 1) text += "(" + GetCatalogText("D") + std::to_string(delay) + ")";
  return text;
}

// Stamps a moved picture with where the move ran: in the record a show
// keeps (which the save holds), and in the mover's own record.
void StampMovedBy(Vizu_Picture& picture) {
  picture.shownByMap = picture.movedByMap = g_map.mapId;
  picture.shownByEvent = picture.movedByEvent = g_runningMapEventId;
  picture.shownByCommonEvent = picture.movedByCommonEvent = g_runningCommonEventId;
  picture.shownAtLine = picture.movedAtLine = g_runningLine;
}

}  // namespace

uint8_t Vizu_Interpreter::CommandPicture() {
  const EventCommand* current = currentCommand();
  if (!current) return 1;
  const EventCommand& command = *current;
  const auto value = [&](size_t operand) { return GetValue(ArgumentOr0(command, operand)); };

  const int32_t flags = ArgumentOr0(command, FLAGS);
  const int32_t operation = flags & 15;
  if (operation > OP_RESET_DELAYS) return 1;
  const int32_t kind = (flags >> 4) & 15;
  const int32_t blend = (flags >> 8) & 15;
  const int32_t anchor = (flags >> 12) & 15;
  const bool relative = ((flags >> 16) & 15) == 1;
  const int32_t zoomMode = (flags >> 20) & 15;
  const bool fourCorners = (flags & FOUR_CORNERS_BIT) != 0;

  const int32_t number = value(NUMBER);
  PictureShowArgs args;
  args.anchor = anchor;
  args.relative = relative;
  int32_t rangeEnd = number;
  bool hasRangeEnd = false;
  const auto takeRangeEnd = [&](size_t operand) {
    if ((flags & RANGE_BIT) == 0 || !Present(command, operand)) return;
    rangeEnd = value(operand);
    hasRangeEnd = true;
  };

  std::array<int32_t, 8> corners{};
  if (operation == OP_SHOW || operation == OP_MOVE) {
    args.frames = value(FRAMES);
    args.divX = value(DIV_X);
    args.divY = value(DIV_Y);
    args.pattern = value(PATTERN);
    args.opacity = value(OPACITY);
    args.x = value(X);
    args.y = value(Y);
    const int32_t zoom = value(ZOOM);
    args.angle = value(ANGLE);
    if (Present(command, COLOR)) {
      // The colour word is taken as stored: its channels and keep bit make
      // it a large number, never a variable address.
      const int32_t color = ArgumentOr0(command, COLOR);
      if ((color & COLOR_FROM_OPERANDS_BIT) != 0) {
        int32_t channels[3];
        for (size_t i = 0; i < 3; ++i) channels[i] = std::clamp(value(RED + i), 0, MAX_CHANNEL);
        args.color = channels[0] * 65536 + channels[1] * 256 + channels[2];
      } else {
        args.color = color;
      }
    }
    if (Present(command, DELAY)) args.delay = value(DELAY);
    takeRangeEnd(RANGE_END);
    switch (zoomMode) {
      case 0: args.zoomX = args.zoomY = zoom; break;
      case 1: args.zoomY = zoom; break;
      case 2: args.zoomX = zoom; break;
      case 3:
        args.zoomX = zoom;
        args.zoomY = value(ZOOM_2);
        break;
      case 4: args.zoomX = args.zoomY = PICTURE_KEEP; break;
      default: break;
    }
    if (fourCorners) {
      corners[0] = args.x;
      corners[1] = args.y;
      for (size_t i = 0; i < 6; ++i) corners[2 + i] = value(CORNERS + i);
    }
  } else if (operation == OP_ERASE) {
    args.frames = value(FRAMES);
    if (Present(command, DIV_X)) args.delay = value(DIV_X);
    args.color = PICTURE_COLOR_KEEP_BIT;
    takeRangeEnd(PATTERN);
  } else {
    takeRangeEnd(FRAMES);
  }
  const int32_t first = hasRangeEnd ? std::min(number, rangeEnd) : number;
  const int32_t last = hasRangeEnd ? std::max(number, rangeEnd) : number;

  TracePictureWatch(first, last, WatchText(operation, args.delay));

  PictureServices& pictures = ThePictureServices();
  switch (operation) {
    case OP_SHOW: {
      if (kind > SHOW_WINDOW_VARIABLE) return 1;
      // The show's blend carries its extensions: +512 wins over +256.
      args.flags = blend;
      if ((flags & BLEND_512_BIT) != 0) {
        args.flags += 512;
      } else if ((flags & BLEND_256_BIT) != 0) {
        args.flags += 256;
      }
      if (kind == SHOW_TEXT) {
        // Laid out every frame as a message is, and bounded as its text is.
        const std::string text =
            TheTextServices().ExpandEscapeCodes(StringOrEmpty(command, 0), eventId, commonEventNumber, mapNumber,
                                                false, false, std::nullopt, std::nullopt, false, MESSAGE_TEXT_MAX_BYTES);
        pictures.ShowTextPictures(first, last, text, args);
        return 1;
      }
      std::string name;
      if (kind == SHOW_FILE || kind == SHOW_WINDOW) {
        name = StringOrEmpty(command, 0);
      } else {
        name = TokensToEscapeText(GetStringValue(ArgumentOr0(command, NAME_VARIABLE)));
        if (kind == SHOW_FILE_VARIABLE) name = ReplaceAll(name, "\n", "\\n");
      }
      if (kind == SHOW_WINDOW || kind == SHOW_WINDOW_VARIABLE) {
        pictures.ShowPictures(first, last, name, args, true);
      } else if (fourCorners) {
        args.zoomX = args.zoomY = args.angle = PICTURE_KEEP;
        pictures.ShowFreeTransformPictures(first, last, name, args.divX, args.divY, corners, args);
      } else {
        pictures.ShowPictures(first, last, name, args, false);
      }
      return 1;
    }
    case OP_MOVE:
      args.flags = blend;
      if (fourCorners) args.zoomX = args.zoomY = args.angle = PICTURE_KEEP;
      for (Vizu_Picture& picture : pictures.PicturesIn(first, last)) {
        if (fourCorners) {
          pictures.MoveFreeTransform(picture, corners, args);
        } else {
          pictures.Move(picture, args);
        }
        StampMovedBy(picture);
      }
      return 1;
    case OP_ERASE:
      for (Vizu_Picture& picture : pictures.PicturesIn(first, last)) {
        pictures.Erase(picture, args.frames, args.delay, args.color);
      }
      return 1;
    default:
      for (Vizu_Picture& picture : pictures.PicturesIn(first, last)) pictures.ResetDelays(picture);
      return 1;
  }
}
