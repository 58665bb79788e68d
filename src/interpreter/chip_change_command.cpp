// The chip change command: fills a rectangle of one map layer with a chip
// and recomputes the corner codes of the autotile cells on and around its
// edge.
#include <algorithm>
#include <array>

#include "data/basic_settings.h"
#include "data/map_data.h"
#include "interpreter/autotile_code.h"
#include "interpreter/chip_fill.h"
#include "interpreter/command_operands.h"
#include "interpreter/map_command_fields.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "state/run_state.h"

namespace {

constexpr int32_t AUTOTILE_UNIT = 100'000;
constexpr int32_t AUTOTILE_CHIPS = 32;
constexpr int32_t FULL_CORNERS = 4444;
constexpr int32_t OLD_CHIP_NUMBERING_VERSION = 230;
constexpr int32_t TILE_IMAGE_MODE_VALUE = 121;

// The part of a layer the rectangle's pass may read (columns firstI..lastI
// - 1) that every one of those columns really holds: `height` cut to the
// shortest column; `width` cut to the layer's column count.
void UsableSize(const ChipLayer& layer, int64_t firstI, int64_t lastI, int32_t& width, int32_t& height) {
  width = static_cast<int32_t>(std::min<int64_t>(width, static_cast<int64_t>(layer.size())));
  for (int64_t i = std::max<int64_t>(firstI, 0); i < std::min<int64_t>(lastI, width); ++i)
    height = static_cast<int32_t>(std::min<int64_t>(height, static_cast<int64_t>(layer[static_cast<size_t>(i)].size())));
}

int32_t AutotileSlotOf(int32_t value) { return value / AUTOTILE_UNIT; }

uint32_t SameAutotile(int32_t value, int64_t low) {
  return static_cast<uint64_t>(static_cast<int64_t>(value) - low) < static_cast<uint64_t>(AUTOTILE_UNIT) ? 1u : 0u;
}

// The cell (i, j) of an autotile slot gets its corner codes from its eight
// neighbours; `columns` are the columns i - 1, i, i + 1 (null outside the map).
void RecomputeCorners(const std::array<int32_t*, 3>& columns, int32_t height, bool innerColumn, int32_t j) {
  int32_t& cell = columns[1][j];
  const int32_t slot = AutotileSlotOf(cell);
  if (slot < 2) return;
  const int64_t low = static_cast<int64_t>(slot) * AUTOTILE_UNIT;
  uint32_t bits = 0;
  if (innerColumn && j > 0 && j + 1 < height) {
    // All eight neighbours inside the map.
    const int32_t* left = columns[0] + j;
    const int32_t* middle = columns[1] + j;
    const int32_t* right = columns[2] + j;
    bits = SameAutotile(left[-1], low) | SameAutotile(middle[-1], low) << 1 | SameAutotile(right[-1], low) << 2 |
           SameAutotile(left[0], low) << 3 | SameAutotile(right[0], low) << 5 | SameAutotile(left[1], low) << 6 |
           SameAutotile(middle[1], low) << 7 | SameAutotile(right[1], low) << 8;
  } else {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t* column = columns[static_cast<size_t>(dx + 1)];
        const int32_t nj = j + dy;
        // Outside the map counts as the same autotile.
        const bool same = column == nullptr || nj < 0 || nj >= height || SameAutotile(column[nj], low);
        bits |= (same ? 1u : 0u) << ((dy + 1) * 3 + (dx + 1));
      }
    }
  }
  cell = SaturateToInt32(low + AutotileCodeOfBits(bits));
}

}  // namespace

int32_t ChipCellValue(int32_t chip) {
  return chip < AUTOTILE_CHIPS ? (chip + 1) * AUTOTILE_UNIT + FULL_CORNERS : chip - AUTOTILE_CHIPS;
}

void FillChipRectangle(ChipLayer& layer, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                       int32_t chip) {
  UsableSize(layer, static_cast<int64_t>(x) - 2, static_cast<int64_t>(x) + std::max(w, 0) + 2, width, height);
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, width);
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, height);
  const int32_t value = ChipCellValue(chip);
  for (int64_t i = x; i < right && bottom > y; ++i) {
    std::vector<int32_t>& column = layer[static_cast<size_t>(i)];
    std::fill(column.begin() + y, column.begin() + bottom, value);
  }
  // The edge of the rectangle and the ring around it; the interior keeps
  // the full corners of the fill.
  const int64_t firstI = std::max<int64_t>(x - 1, 0), lastI = std::min<int64_t>(right + 1, width);
  const int64_t firstJ = std::max<int64_t>(y - 1, 0), lastJ = std::min<int64_t>(bottom + 1, height);
  for (int64_t i = firstI; i < lastI; ++i) {
    std::array<int32_t*, 3> columns{};
    for (int64_t c = i - 1; c <= i + 1; ++c)
      columns[static_cast<size_t>(c - i + 1)] = c >= 0 && c < width ? layer[static_cast<size_t>(c)].data() : nullptr;
    const bool innerColumn = i > 0 && i + 1 < width;
    const bool interiorColumn = i > x && i < right - 1;
    for (int64_t j = firstJ; j < lastJ; ++j) {
      if (interiorColumn && j > y && j < bottom - 1) {
        j = bottom - 2;  // jump to the bottom edge
        continue;
      }
      RecomputeCorners(columns, height, innerColumn, static_cast<int32_t>(j));
    }
  }
}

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
