#pragma once
// A map file (".mps"): a header, three tile layers and the map's events with
// their pages. The map object builds its running events from these records,
// one per MapEvent, in the same order (sorted by ID).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "data/move_route.h"

// The value of an empty cell (an autotile cell with no autotile).
inline constexpr int32_t EMPTY_MAP_CELL = 100'000;
inline constexpr int32_t MAP_LAYER_COUNT = 3;
inline constexpr size_t PAGE_CONDITION_COUNT = 4;
// Layers that the data does not fill (a map file's or a save's layer
// section is -1) are still made; beyond this many cells a layer is taken as
// damage, not as a map.
inline constexpr int64_t MAP_MAX_UNFILLED_LAYER_CELLS = 4 * 1024 * 1024;
// A side longer than this is damage too: a layer is a list of columns, so
// even a map of no height costs a column per unit of width.
inline constexpr int32_t MAP_MAX_SIDE = 65'536;
// The version bytes a map file may carry.
inline constexpr uint8_t MAP_VERSION_E = 'e';
inline constexpr uint8_t MAP_VERSION_F = 'f';

struct MapHeader {
  MapHeader();
  std::string name;
  std::u16string wideName;  // not read from the file
  int32_t tileSetNumber = 0;
  int32_t width = 20;
  int32_t height = 15;
  int32_t eventCount = 0;
};

// The conditions of a page: operator bytes (bit 0 = used, high nibble the
// operator), the variable-call IDs of the left sides, and the right sides.
struct PageCondition {
  std::array<uint8_t, PAGE_CONDITION_COUNT> operators = {0x20, 0x20, 0x20, 0x20};
  std::array<int32_t, PAGE_CONDITION_COUNT> variables = {0, 0, 0, 0};
  std::array<int32_t, PAGE_CONDITION_COUNT> values = {0, 0, 0, 0};
};

// EventTrigger: how a page starts.
enum EventTrigger : uint8_t {
  TRIGGER_ACTION_KEY = 0,
  TRIGGER_AUTO = 1,
  TRIGGER_PARALLEL = 2,
  TRIGGER_PLAYER_TOUCH = 3,
  TRIGGER_TOUCH_EITHER = 4,
};

struct MapEventPage {
  MapEventPage();
  int32_t graphicNumber = -1;
  std::string graphicFileName;
  std::u16string wideGraphicName;  // not read from the file
  uint8_t direction = 2;
  uint8_t pattern = 1;
  uint8_t opacity = 255;
  uint8_t blend = 0;
  uint8_t trigger = TRIGGER_ACTION_KEY;
  PageCondition condition;
  MoveRoute route;
  int32_t commandCount = 0;
  std::vector<EventCommand> commands;
  std::vector<uint8_t> keptBytes = {0, 0, 0};

  // Whether the page's conditions hold for event `eventId`: the leading
  // run of used conditions, each read through the data host's variables.
  bool TestConditions(int32_t eventId) const;
};

struct MapEvent {
  int32_t id = -1;
  std::string name;
  std::u16string wideName;  // not read from the file
  int32_t x = 0;
  int32_t y = 0;
  int32_t pageCount = 1;
  std::vector<uint8_t> keptBytes;
  std::vector<MapEventPage> pages = {MapEventPage{}};
};

class MapData {
 public:
  MapHeader header;
  // [layer][x][y] cell values.
  std::array<std::vector<std::vector<int32_t>>, MAP_LAYER_COUNT> layers;
  std::vector<MapEvent> events;

  // Reads g_dataPath + `fileName`, replacing the whole content. False with a
  // message box when the name is empty, the file is missing or damaged.
  bool Load(const std::string& fileName);
  // The same for the file at `path`; `fileName` names it in messages. A map
  // that needs more memory than there is fails as a damaged one.
  bool LoadFile(const std::string& path, const std::string& fileName);
  // Sizes the layers to the header's width and height, every cell empty.
  void ResizeLayers();
  // The index of the event with `id` in the list, or -1.
  int32_t FindEventIndex(int32_t id) const;
  // The cell value, or EMPTY_MAP_CELL outside the layers. Inline: the
  // movement tests read it many times a frame.
  int32_t Cell(int32_t layer, int32_t x, int32_t y) const {
    if (layer < 0 || layer >= MAP_LAYER_COUNT) return EMPTY_MAP_CELL;
    const auto& columns = layers[static_cast<size_t>(layer)];
    if (x < 0 || static_cast<size_t>(x) >= columns.size()) return EMPTY_MAP_CELL;
    const auto& column = columns[static_cast<size_t>(x)];
    if (y < 0 || static_cast<size_t>(y) >= column.size()) return EMPTY_MAP_CELL;
    return column[static_cast<size_t>(y)];
  }

 private:
  // LoadFile's reading, which may run out of memory.
  bool ReadWholeMap(const std::string& path, const std::string& fileName);
};

// Chip numbers of event commands in the layers' numbering: 0 to 7 stay,
// 8 and above move past the autotile range (+24), -34 to -11 name autotile
// chips 8 to 31; anything else is reported and gives 0.
int32_t ConvertChipNumber(int32_t n);
