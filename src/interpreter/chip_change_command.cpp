// The chip change command: fills a rectangle of one map layer with a chip
// and recomputes the corner codes of the autotile cells on and around its
// edge (chip_fill.cpp).
#include "data/basic_settings.h"
#include "data/map_data.h"
#include "interpreter/chip_fill.h"
#include "interpreter/command_operands.h"
#include "interpreter/map_command_fields.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "state/run_state.h"

namespace {

constexpr int32_t OLD_CHIP_NUMBERING_VERSION = 230;
constexpr int32_t TILE_IMAGE_MODE_VALUE = 121;

}  // namespace

uint8_t Vizu_Interpreter::CommandChangeChip() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  const int32_t layerNumber = GetValue(ArgumentOr0(*command, 1));
  const int32_t x = GetValue(ArgumentOr0(*command, 2));
  const int32_t y = GetValue(ArgumentOr0(*command, 3));
  const int32_t w = GetValue(ArgumentOr0(*command, 4));
  const int32_t h = GetValue(ArgumentOr0(*command, 5));
  int32_t chip = GetValue(ArgumentOr0(*command, 6));
  if (ArgumentOr0(*command, 6) < 1'000'000) {
    chip = ConvertChipNumber(chip);
  } else if ((g_editorVersion < OLD_CHIP_NUMBERING_VERSION || g_vizuSettings.dataUtf8 == 0) && chip >= 16) {
    // Older data counted chips from 16 where the layers count from 32.
    chip = SaturateToInt32(static_cast<int64_t>(chip) + 16);
  }
  if (layerNumber < 1 || layerNumber > MAP_LAYER_COUNT) return 1;
  if (chip < 0 || chip >= MapChipSettingCount()) return 1;
  if (x < 0 || x >= CurrentMapWidth() || y < 0 || y >= CurrentMapHeight()) return 1;
  FillChipRectangle(MapLayer(layerNumber - 1), CurrentMapWidth(), CurrentMapHeight(), x, y, w, h, chip);
  if (g_variables.GetSystemValue(TILE_IMAGE_MODE_VALUE) == 1) g_runState.tileCacheDirty = 1;
  return 1;
}
