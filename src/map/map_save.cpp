// The current map's section of a save file: number, display origin, size
// and layers, the tileset's image names and flags, every event's character
// section, the zoom and a reserved list. Older save versions hold fewer
// items; what they lack keeps the value set-up gave it.
#include <algorithm>

#include "catalogue/message_catalog.h"
#include "data/save_cursor.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace {

// The save versions that changed the section.
constexpr int16_t SAVE_INT_FLAGS = 100;
constexpr int16_t SAVE_SIZE_AND_LAYERS = 105;
constexpr int16_t SAVE_ZOOM = 114;
// The zoom items a section of that version on holds.
constexpr int32_t SAVED_ZOOM_ITEMS = 11;
constexpr int16_t SAVE_OWN_TILESET = 115;
constexpr int16_t SAVE_32_AUTOTILE_IDS = 138;
// Autotile image names by save version: 7 below 115, 15 below 138, then 31.
constexpr int32_t AUTOTILE_NAMES_OLD = 7;
constexpr int32_t AUTOTILE_NAMES_MIDDLE = 15;
constexpr int32_t AUTOTILE_NAMES_WRITTEN = 31;
// Older saves counted 16 autotile ids where there are 32 now.
constexpr size_t OLD_AUTOTILE_IDS = 16;
// The layer section of a save that left the layers out.
constexpr int32_t LAYERS_NOT_SAVED = -1;
// The fewest bytes a character section takes, for the event count read
// from a save (every item at its smallest: the fixed part, two empty texts
// and two empty routes).
constexpr int64_t MIN_CHARACTER_SECTION_BYTES = 60;

SaveCursor& Cursor() { return g_saveCursor; }

bool ReadIntList(std::vector<int32_t>& list) {
  int32_t count = 0;
  if (!Cursor().ReadInt32(count) || !Cursor().CanRead(count, 4)) return false;
  list.resize(static_cast<size_t>(count));
  for (int32_t& value : list)
    if (!Cursor().ReadInt32(value)) return false;
  return true;
}

// Sizes every layer to w columns of h cells, keeping the cells both sizes
// hold; new cells are 0.
void ResizeKeeping(MapData& data, int32_t w, int32_t h) {
  for (auto& layer : data.layers) {
    layer.resize(static_cast<size_t>(w));
    for (auto& column : layer) column.resize(static_cast<size_t>(h), 0);
  }
}

int32_t AutotileNamesStored(int16_t version) {
  if (version < SAVE_OWN_TILESET) return AUTOTILE_NAMES_OLD;
  if (version < SAVE_32_AUTOTILE_IDS) return AUTOTILE_NAMES_MIDDLE;
  return AUTOTILE_NAMES_WRITTEN;
}

// The map's size and the word after it: the first cell, or the mark that
// the layers were not saved. Refused when a side is out of range, or when
// unsaved layers would be too many cells to fill.
bool ReadLayersHead(SaveCursor& c, int32_t& w, int32_t& h, int32_t& next) {
  if (!c.ReadInt32(w) || !c.ReadInt32(h) || !c.ReadInt32(next)) return false;
  const bool sideOutOfRange = w < 0 || h < 0 || w > MAP_MAX_SIDE || h > MAP_MAX_SIDE;
  if (sideOutOfRange || (next == LAYERS_NOT_SAVED && int64_t{w} * h > MAP_MAX_UNFILLED_LAYER_CELLS)) {
    c.overflow = true;
    return false;
  }
  return true;
}

void ReportFewerEvents() {
  ReportError(true,
              GetCatalogText("【警告】エディットにより、これから表示しようとしているマップのイベント数が、セーブ時より少なくなっています！"),
              GetCatalogText("安全のため、この後、マップを再移動するなどして、マップの再読み込みを行ってください。"),
              GetCatalogText("このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります"));
}

}  // namespace

void Vizu_Map::WriteSave() const {
  SaveCursor& c = Cursor();
  c.WriteInt32(mapId);
  c.WriteInt32(displayX);
  c.WriteInt32(displayY);
  const int32_t w = Width(), h = Height();
  c.WriteInt32(w);
  c.WriteInt32(h);
  if (g_system.systemValue127 != 0) {
    c.WriteInt32(LAYERS_NOT_SAVED);
  } else {
    for (int32_t layer = 0; layer < MAP_LAYER_COUNT; ++layer)
      for (int32_t cx = 0; cx < w; ++cx) {
        const auto& columns = mapData.layers[static_cast<size_t>(layer)];
        const size_t x = static_cast<size_t>(cx);
        // A whole column at once; a column short of the map's height gives
        // the empty cell where it has none.
        if (x < columns.size() && columns[x].size() == static_cast<size_t>(h))
          c.WriteInt32s(columns[x]);
        else
          for (int32_t cy = 0; cy < h; ++cy) c.WriteInt32(mapData.Cell(layer, cx, cy));
      }
  }
  c.WriteText(baseImageName);
  for (int32_t i = 0; i < AUTOTILE_NAMES_WRITTEN; ++i) c.WriteText(autotileImageNames[static_cast<size_t>(i)]);
  c.WriteInt32(static_cast<int32_t>(tileFlags.size()));
  c.WriteInt32s(tileFlags);
  c.WriteInt32(static_cast<int32_t>(events.size()));
  for (const Vizu_Event& event : events) event.WriteSave();
  for (int32_t value : {zoomTargetX, zoomStartX, zoomTargetY, zoomStartY, zoomTarget, zoomStart, zoomFrames, zoomLeft,
                        zoomX, zoomY, zoom})
    c.WriteInt32(value);
  c.WriteInt32(0);  // the reserved list
}

bool Vizu_Map::ReadSave(bool setUp) {
  SaveCursor& c = Cursor();
  const int16_t version = g_saveVersion;
  if (!c.ReadInt32(mapId)) return false;
  // A map file that fails to load ends the game (the scene number says so);
  // the save itself is read on, so it is not taken for damaged.
  if (setUp) Setup(mapId);
  if (!c.ReadInt32(displayX) || !c.ReadInt32(displayY)) return false;

  if (version >= SAVE_SIZE_AND_LAYERS) {
    int32_t w = 0, h = 0, next = 0;
    if (!ReadLayersHead(c, w, h, next)) return false;
    const int64_t cells = int64_t{w} * h;
    if (next == LAYERS_NOT_SAVED) {
      mapData.header.width = w;
      mapData.header.height = h;
      ResizeKeeping(mapData, w, h);
      g_runState.reloadLayers = 1;
    } else {
      c.position -= 4;  // the first cell
      if (!c.CanRead(cells * MAP_LAYER_COUNT, 4)) return false;
      mapData.header.width = w;
      mapData.header.height = h;
      g_runState.reloadLayers = 0;
      // Every cell is read, so the columns are built from the bytes (no
      // zero-fill first); the size was checked above.
      for (auto& layer : mapData.layers) {
        layer.resize(static_cast<size_t>(w));
        for (auto& column : layer)
          if (!c.ReadInt32sReplacing(column, static_cast<size_t>(h))) return false;
      }
    }
  }

  if (!c.ReadText(baseImageName)) return false;
  const int32_t names = AutotileNamesStored(version);
  for (int32_t i = 0; i < names; ++i)
    if (!c.ReadText(autotileImageNames[static_cast<size_t>(i)])) return false;

  int32_t flagCount = 0;
  if (!c.ReadInt32(flagCount) || !c.CanRead(flagCount, version < SAVE_INT_FLAGS ? 1 : 4)) return false;
  tileFlags.resize(static_cast<size_t>(flagCount));
  for (int32_t& flags : tileFlags) {
    if (version < SAVE_INT_FLAGS) {
      uint8_t low = 0;
      if (!c.ReadByte(low)) return false;
      flags = (flags & ~0xFF) | low;
    } else if (!c.ReadInt32(flags)) {
      return false;
    }
  }
  if (version < SAVE_32_AUTOTILE_IDS && tileFlags.size() > OLD_AUTOTILE_IDS)
    tileFlags.insert(tileFlags.begin() + OLD_AUTOTILE_IDS, OLD_AUTOTILE_IDS, 0);

  int32_t eventCount = 0;
  if (!c.ReadInt32(eventCount) || !c.CanRead(eventCount, MIN_CHARACTER_SECTION_BYTES)) return false;
  // The events are read in place: what the index filed no longer holds.
  eventCells.Forget();
  if (static_cast<int32_t>(events.size()) < eventCount) {
    // Grown events are complete events of one default page, all alike: one
    // is made and copied, which spares each the page's set-up.
    const Vizu_Event grown(mapId, MapEvent{});
    events.resize(static_cast<size_t>(eventCount), grown);
    if (setUp) ReportFewerEvents();
  }
  for (int32_t i = 0; i < eventCount; ++i)
    if (!events[static_cast<size_t>(i)].ReadSave()) return false;

  if (version >= SAVE_ZOOM) {
    for (int32_t* value : {&zoomTargetX, &zoomStartX, &zoomTargetY, &zoomStartY, &zoomTarget, &zoomStart,
                           &zoomFrames, &zoomLeft, &zoomX, &zoomY, &zoom})
      if (!c.ReadInt32(*value)) return false;
  }
  if (!ReadIntList(reservedList)) return false;

  if (version < SAVE_OWN_TILESET) {
    // Older saves take the current tileset data.
    tileSet = TileSetNumbered(mapData.header.tileSetNumber);
    tileFlags = tileSet.chipFlags;
  }
  return true;
}

bool Vizu_Map::StepOverSave() {
  SaveCursor& c = Cursor();
  const int16_t version = g_saveVersion;
  // Every check of ReadSave(false) in its order; the cells and the flags are
  // only stepped over once their count was checked against the bytes left,
  // the texts read into a scratch value, the events stepped over.
  int32_t value = 0;
  if (!c.ReadInt32(value) || !c.ReadInt32(value) || !c.ReadInt32(value)) return false;

  if (version >= SAVE_SIZE_AND_LAYERS) {
    int32_t w = 0, h = 0, next = 0;
    if (!ReadLayersHead(c, w, h, next)) return false;
    const int64_t cells = int64_t{w} * h;
    if (next != LAYERS_NOT_SAVED) {
      c.position -= 4;  // the first cell
      if (!c.CanRead(cells * MAP_LAYER_COUNT, 4)) return false;
      c.position += static_cast<int32_t>(cells * MAP_LAYER_COUNT * 4);
    }
  }

  std::string text;
  if (!c.ReadText(text)) return false;
  const int32_t names = AutotileNamesStored(version);
  for (int32_t i = 0; i < names; ++i)
    if (!c.ReadText(text)) return false;

  int32_t flagCount = 0;
  const int32_t flagBytes = version < SAVE_INT_FLAGS ? 1 : 4;
  if (!c.ReadInt32(flagCount) || !c.CanRead(flagCount, flagBytes)) return false;
  c.position += flagCount * flagBytes;

  int32_t eventCount = 0;
  if (!c.ReadInt32(eventCount) || !c.CanRead(eventCount, MIN_CHARACTER_SECTION_BYTES)) return false;
  for (int32_t i = 0; i < eventCount; ++i)
    if (!Vizu_Character::StepOverSave()) return false;

  if (version >= SAVE_ZOOM) {
    for (int32_t zoomItem = 0; zoomItem < SAVED_ZOOM_ITEMS; ++zoomItem)
      if (!c.ReadInt32(value)) return false;
  }
  int32_t reservedCount = 0;
  if (!c.ReadInt32(reservedCount) || !c.CanRead(reservedCount, 4)) return false;
  c.position += reservedCount * 4;
  return true;
}
