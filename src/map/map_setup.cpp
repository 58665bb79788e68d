// Setting a map up: the file its system-database entry names, its tileset,
// events and parallel common events, the panorama and loop settings; the
// reload of its layers, its music, and the test-play data reload.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "catalogue/catalog_format.h"
#include "data/common_event.h"
#include "data/common_events_file.h"
#include "data/database.h"
#include "runtime/error_reporter.h"
#include "map/map_host.h"
#include "map/vizu_map.h"
#include "sound/sound_manager.h"
#include "state/common_event_names.h"
#include "state/database_seam.h"
#include "state/interpreter_seam.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace {

// The common events' start kinds that run in parallel.
constexpr int32_t PARALLEL_KINDS[] = {COMMON_START_PARALLEL, COMMON_START_PARALLEL_IF};
// Items a map entry needs for each setting.
constexpr int32_t ITEMS_FOR_PANORAMA = 5;
constexpr int32_t ITEMS_FOR_BGM_NAME = 6;
constexpr int32_t ITEMS_FOR_BGS_NAME = 7;
constexpr int32_t ITEMS_FOR_PANORAMA_TEXT = 8;
// The panorama number of a panorama given by the stored text.
constexpr int32_t PANORAMA_FROM_TEXT = -2;
// The map's sounds fade in over this many frames.
constexpr int32_t MAP_SOUND_FADE = 5;

bool RunsInParallel(const CommonEvent& event) {
  return std::find(std::begin(PARALLEL_KINDS), std::end(PARALLEL_KINDS), event.startKind()) != std::end(PARALLEL_KINDS);
}

int32_t MapItemCount() { return g_systemDb.GetItemCount(MAP_DB_TYPE); }

// A decimal number at the start of a line: leading blanks and a sign
// allowed, reading stops at the first other character; 0 without digits.
int32_t LeadingNumber(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int64_t value = 0;
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// Loads map `number`'s file into `data`; false when it fails to load
// (the reader has said why), with the scene number set to end the game.
bool LoadMapFile(int32_t number, MapData& data) {
  const std::string fileName = g_systemDb.GetString(MAP_DB_TYPE, number, MAP_ITEM_FILE);
  if (data.Load(fileName)) return true;
  g_runState.sceneNumber = SCENE_QUIT;
  return false;
}

// One of the map's two sounds (kind BGM or BGS) from its item and the item
// naming its file.
void PlayMapSound(int32_t kind, int32_t value, int32_t nameItem, int32_t itemsForName) {
  const bool bgm = kind == SOUND_BGM;
  if (value == MAP_VALUE_BY_NAME && MapItemCount() >= itemsForName) {
    const std::string name = g_systemDb.GetString(MAP_DB_TYPE, g_map.mapId, nameItem);
    const int32_t id = TheMapHost().PlayNamedSound(kind, MAP_SOUND_FADE, name);
    const bool nothing = id == NAMED_SOUND_HANDLED && (bgm || g_system.currentBgsId == MAP_VALUE_BY_NAME);
    if (!nothing) TheMapHost().PlaySound(kind, id, MAP_SOUND_FADE);
    (bgm ? g_runState.bgmBaseVolume : g_runState.bgsBaseVolume) = g_runState.namedSoundVolume;
  } else if (value >= -1) {
    TheMapHost().PlaySound(kind, value, MAP_SOUND_FADE);
  }
  // The sound reaches its full volume at the next update, without a fade.
  int32_t& volume = bgm ? g_soundManager.bgmVolume : g_soundManager.bgsVolume;
  (bgm ? g_soundManager.bgmFadeFromVolume : g_soundManager.bgsFadeFromVolume) = volume;
  (bgm ? g_soundManager.bgmFadeFrames : g_soundManager.bgsFadeFrames) = 1;
  (bgm ? g_soundManager.bgmFadeLeft : g_soundManager.bgsFadeLeft) = 0;
  const int32_t base = bgm ? g_runState.bgmBaseVolume : g_runState.bgsBaseVolume;
  (bgm ? g_system.currentBgmVolume : g_system.currentBgsVolume) = base;
  const int32_t master = bgm ? g_system.bgmMasterVolume : g_system.bgsMasterVolume;
  volume = static_cast<int32_t>(int64_t{base} * master / 100);
}

}  // namespace

PanoramaText ParsePanoramaText(std::string text) {
  std::erase(text, '\r');
  PanoramaText result;
  std::vector<std::string> lines;
  size_t start = 0;
  while (lines.size() < 4) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  result.fileName = lines[0];
  if (lines.size() > 1) result.speedX = LeadingNumber(lines[1]);
  if (lines.size() > 2) result.speedY = LeadingNumber(lines[2]);
  if (lines.size() > 3) result.parallax = LeadingNumber(lines[3]);
  return result;
}

void Vizu_Map::Setup(int32_t number) {
  mapId = number;
  if (!LoadMapFile(number, mapData)) return;
  TakeTileSet(mapData.header.tileSetNumber);
  displayX = displayY = 0;
  refreshRequested = 0;
  events.clear();
  eventCells.Forget();
  events.reserve(mapData.events.size());
  for (const MapEvent& record : mapData.events) events.emplace_back(mapId, record);
  if (parallelCommonEvents.empty()) {
    for (const CommonEvent& event : g_commonEvents) {
      if (!RunsInParallel(event)) continue;
      ParallelCommonEntry entry;
      entry.commonEventId = event.number;
      StartCommonEventIfTriggered(entry);
      parallelCommonEvents.push_back(std::move(entry));
    }
  }
  scrollDirX = scrollDirY = 0;
  scrollRestX = scrollRestY = 0;
  scrollSpeedX = scrollSpeedY = 4;
  ApplyPanoramaSetting();
  ApplyLoopSetting();
  eventIdsByName.clear();
  for (const MapEvent& record : mapData.events) eventIdsByName[record.name] = record.id;
}

TileSet Vizu_Map::TileSetNumbered(int32_t number) const {
  if (number >= 0 && static_cast<size_t>(number) < tileSets.size()) return tileSets[static_cast<size_t>(number)];
  ReportError(true, FormatCatalogText("存在しないタイルセット番号 %d が指定されています", {number}),
              FormatCatalogText("マップ番号 %d", {mapId}), "");
  return TileSet();
}

void Vizu_Map::TakeTileSet(int32_t number) {
  tileSet = TileSetNumbered(number);
  baseImageName = tileSet.imageNames[0];
  for (size_t i = 0; i + 1 < AUTOTILE_IMAGE_COUNT; ++i) autotileImageNames[i] = tileSet.imageNames[i + 1];
  autotileImageNames[AUTOTILE_IMAGE_COUNT - 1].clear();
  tileFlags = tileSet.chipFlags;
  tileFlagsAtSetup = tileFlags;
  terrainTags = tileSet.chipTags;
}

void Vizu_Map::ApplyPanoramaSetting() {
  if (MapItemCount() < ITEMS_FOR_PANORAMA) return;
  const int32_t value = g_systemDb.GetInt(MAP_DB_TYPE, mapId, MAP_ITEM_PANORAMA);
  if (value >= -1) {
    g_system.panoramaNumber() = value;
    return;
  }
  if (value != MAP_VALUE_BY_NAME || MapItemCount() < ITEMS_FOR_PANORAMA_TEXT) return;
  g_system.panoramaNumber() = PANORAMA_FROM_TEXT;
  const PanoramaText parsed = ParsePanoramaText(g_systemDb.GetString(MAP_DB_TYPE, mapId, MAP_ITEM_PANORAMA_TEXT));
  g_system.panoramaText() = parsed.fileName;
  g_system.panoramaSpeedX() = parsed.speedX;
  g_system.panoramaSpeedY() = parsed.speedY;
  g_system.panoramaParallax = parsed.parallax;
  if (parsed.fileName.empty()) {
    g_runState.panoramaTextPending = 0;
    g_system.panoramaNumber() = -1;
  } else {
    g_runState.panoramaTextPending = 1;
  }
}

void Vizu_Map::ApplyLoopSetting() {
  const int32_t loop = g_systemDb.GetInt(MAP_DB_TYPE, mapId, MAP_ITEM_LOOP);
  loopX = loop == 1 || loop == 3 ? 1 : 0;
  loopY = loop == 2 || loop == 3 ? 1 : 0;
}

void Vizu_Map::ReloadLayers(int32_t number) {
  mapId = number;
  MapData fresh;
  if (!LoadMapFile(number, fresh)) return;
  mapData.layers = std::move(fresh.layers);
}

void Vizu_Map::PlayMapAudio() {
  PlayMapSound(SOUND_BGM, g_systemDb.GetInt(MAP_DB_TYPE, mapId, MAP_ITEM_BGM), MAP_ITEM_BGM_NAME, ITEMS_FOR_BGM_NAME);
  PlayMapSound(SOUND_BGS, g_systemDb.GetInt(MAP_DB_TYPE, mapId, MAP_ITEM_BGS), MAP_ITEM_BGS_NAME, ITEMS_FOR_BGS_NAME);
}

void ReloadTestPlayData() {
  const int32_t originX = g_map.displayX, originY = g_map.displayY;
  ForgetCommonEventLookups();
  ResizeCommonEventVector(1);
  LoadCommonEvents(COMMON_EVENTS_FILE_NAME);
  BuildCommonEventNameIndex();
  g_system.panoramaNumber() = -1;
  DatabaseSeam& databases = TheDatabaseSeam();
  databases.LoadDatabases(true);
  databases.LinkDatabases();
  TheInterpreterSeam().PrepareCommonEvents();
  LoadTileSets(g_map.tileSets);
  g_soundManager.Reset();
  g_map.parallelCommonEvents.clear();
  TheInterpreterSeam().ResetMainInterpreter(true);
  databases.SetLinks();
  g_map.Setup(g_map.mapId);
  if (g_runState.sceneNumber == SCENE_QUIT) return;
  g_map.PlayMapAudio();
  g_map.displayX = originX;
  g_map.displayY = originY;
}
