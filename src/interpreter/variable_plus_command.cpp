// The variable operation plus: reads one piece of game state (of a
// character, a map position, the running game or a picture) and combines it
// with a variable by an assignment kind.
#include "interpreter/command_operands.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/variable_plus_info.h"
#include "interpreter/vizu_interpreter.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"

namespace {

// The flags word.
constexpr int32_t LIMIT_BIT = 0x1;
constexpr int32_t TARGET_INDIRECT_BIT = 0x10;
constexpr int32_t HALF_TILES_BIT = 0x20;
constexpr int32_t LAST_ASSIGN_KIND = ASSIGN_ABS;
enum InformationKind : int32_t { INFO_CHARACTER = 1, INFO_MAP_POSITION = 2, INFO_OTHER = 3, INFO_PICTURE = 4 };

// Below this a target read indirectly names a normal variable by number.
constexpr int32_t VARIABLE_ADDRESS_FIRST = 1'000'000;
constexpr int32_t NORMAL_VARIABLE_BASE = 2'000'000;
// The property a missing picture answers 0 for (every other one -1).
constexpr int32_t ZERO_WHEN_MISSING_PROPERTY = 9;

int32_t PictureInformation(int32_t number, int32_t property) {
  int32_t position = 0;
  FindPictureIndex(number, position);
  std::vector<Vizu_Picture>& pictures = g_pictureList.pictures;
  if (position >= 0 && static_cast<size_t>(position) < pictures.size() &&
      pictures[static_cast<size_t>(position)].number == number)
    return pictures[static_cast<size_t>(position)].GetProperty(property);
  return property == ZERO_WHEN_MISSING_PROPERTY ? 0 : -1;
}

}  // namespace

uint8_t Vizu_Interpreter::CommandSetVariablePlus() {
  const EventCommand* found = currentCommand();
  if (!found) return 1;
  const EventCommand& command = *found;
  const int32_t flags = ArgumentOr0(command, 2);
  const int32_t kind = (flags >> 12) & 15;
  if (kind < INFO_CHARACTER || kind > INFO_PICTURE) return 1;

  int32_t address = ArgumentOr0(command, 1);
  int32_t current = GetValue(address);
  if (flags & TARGET_INDIRECT_BIT) {
    address = current < VARIABLE_ADDRESS_FIRST ? current + NORMAL_VARIABLE_BASE : current;
    current = GetValue(address);
  }

  int32_t value = 0;
  switch (kind) {
    case INFO_CHARACTER:
      value = CharacterInformation(GetCharacter(GetValue(ArgumentOr0(command, 3))), GetValue(ArgumentOr0(command, 4)));
      break;
    case INFO_MAP_POSITION: {
      const int32_t x = GetValue(ArgumentOr0(command, 3));
      const int32_t y = GetValue(ArgumentOr0(command, 4));
      const bool halfTiles = (flags & HALF_TILES_BIT) != 0;
      WarnOncePositionOffMap(x, y, halfTiles);
      value = MapPositionInformation(x, y, halfTiles, (flags >> 16) & 0xFF);
      break;
    }
    case INFO_OTHER: value = OtherInformation(*this, ArgumentOr0(command, 3)); break;
    case INFO_PICTURE:
      value = PictureInformation(GetValue(ArgumentOr0(command, 3)), ArgumentOr0(command, 4));
      break;
  }
  g_map.refreshRequested = 1;

  const int32_t assignKind = (flags >> 8) & 15;
  if (assignKind > LAST_ASSIGN_KIND) return 1;
  const std::optional<int32_t> result = AssignInteger(assignKind, current, value, 0, 0);
  if (!result) return 1;
  SetVariable(address, (flags & LIMIT_BIT) ? LimitValue(*result) : *result);
  return 1;
}
