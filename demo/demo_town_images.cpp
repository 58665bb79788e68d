#include "demo_town_images.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/event_script.h"
#include "builder/event_script_variables.h"
#include "builder/painter.h"
#include "data/basic_settings.h"
#include "demo_characters.h"
#include "demo_map_paint.h"
#include "demo_town.h"

namespace {

using painter::Argb;
using painter::FillEllipse;
using painter::FillRect;
using painter::Mix;
using platform::FrameBuffer;

constexpr int TILE = 32;
constexpr int SHADOW_TYPE = 9;
constexpr int BYTE_SHADOWS = 5;
constexpr const char* SHADOW_FILE = "CharaChip/Shadow.png";
constexpr const char* FOG_FILE = "Fog/Clouds.png";
constexpr int PLANE_TYPE = 13;
constexpr int32_t SYSTEM_VALUE = 9'000'000;
// The fog the intro sets: plane 0 of type 13, drifting slowly, soft.
constexpr int32_t RANDOM_SEED = 2026;
constexpr int32_t FOG_SPEED_X = 3, FOG_SPEED_Y = 1, FOG_OPACITY = 96;
constexpr uint8_t PASS_THROUGH = 0x08;

const uint32_t GRASS = Argb(255, 86, 160, 72);
const uint32_t GRASS_DARK = Argb(255, 64, 130, 56);

// A little noise so the ground does not look flat: the same for every
// chip, so neighbours join.
uint32_t Speckle(uint32_t base, int x, int y, int strength) {
  const int n = ((x * 73 + y * 151 + x * y * 7) % 17) - 8;
  return Mix(base, n > 0 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0), std::abs(n) * strength / 8);
}

void Ground(FrameBuffer& sheet, int x0, int y0, uint32_t base, int strength) {
  for (int y = 0; y < TILE; ++y)
    for (int x = 0; x < TILE; ++x)
      sheet.pixels[static_cast<size_t>(y0 + y) * sheet.width + x0 + x] = Speckle(base, x, y, strength);
}

// One chip of the town sheet at (x0, y0).
void PaintChip(FrameBuffer& s, int chip, int x0, int y0) {
  switch (chip) {
    case CHIP_GRASS: Ground(s, x0, y0, GRASS, 2); break;
    case CHIP_PATH: Ground(s, x0, y0, Argb(255, 196, 170, 120), 2); break;
    case CHIP_WALL:
      Ground(s, x0, y0, Argb(255, 190, 180, 160), 1);
      for (int row = 0; row < 4; ++row) {
        FillRect(s, x0, y0 + row * 8, TILE, 1, Argb(255, 120, 110, 100));
        FillRect(s, x0 + (row % 2) * 8 + 4, y0 + row * 8, 1, 8, Argb(255, 120, 110, 100));
        FillRect(s, x0 + (row % 2) * 8 + 20, y0 + row * 8, 1, 8, Argb(255, 120, 110, 100));
      }
      break;
    case CHIP_FENCE_DOWN: FillRect(s, x0, y0 + 24, TILE, 4, Argb(255, 140, 90, 40)); break;
    case CHIP_FENCE_UP: FillRect(s, x0, y0 + 4, TILE, 4, Argb(255, 140, 90, 40)); break;
    case CHIP_FENCE_LEFT: FillRect(s, x0 + 4, y0, 4, TILE, Argb(255, 140, 90, 40)); break;
    case CHIP_FENCE_RIGHT: FillRect(s, x0 + 24, y0, 4, TILE, Argb(255, 140, 90, 40)); break;
    case CHIP_COUNTER:
      FillRect(s, x0, y0 + 8, TILE, 20, Argb(255, 150, 100, 60));
      FillRect(s, x0, y0 + 8, TILE, 4, Argb(255, 190, 140, 90));
      break;
    case CHIP_TALL_GRASS:
      for (int i = 0; i < 12; ++i) {
        const int x = (i * 11) % 30 + 1;
        FillRect(s, x0 + x, y0 + 8 + (i * 5) % 8, 2, 24 - (i * 5) % 8, i % 2 ? GRASS_DARK : Argb(255, 110, 190, 80));
      }
      break;
    case CHIP_ROOF:
      for (int y = 0; y < TILE; ++y)
        FillRect(s, x0, y0 + y, TILE, 1, y % 8 < 2 ? Argb(255, 120, 40, 30) : Argb(255, 170, 60, 45));
      break;
    case CHIP_TREE_CROWN:
      FillEllipse(s, x0 + 16, y0 + 18, 15, 14, Argb(255, 40, 110, 50));
      FillEllipse(s, x0 + 12, y0 + 14, 8, 7, Argb(255, 70, 150, 70));
      break;
    case CHIP_TREE_TRUNK:
      Ground(s, x0, y0, GRASS, 2);
      FillRect(s, x0 + 12, y0, 8, 28, Argb(255, 100, 70, 40));
      FillEllipse(s, x0 + 16, y0 + 4, 15, 10, Argb(255, 40, 110, 50));
      break;
    case CHIP_FLOWERS:
      for (int i = 0; i < 6; ++i) {
        const int x = 4 + (i * 9) % 24, y = 5 + (i * 13) % 22;
        FillEllipse(s, x0 + x, y0 + y, 3, 3, i % 2 ? Argb(255, 240, 90, 120) : Argb(255, 250, 220, 60));
      }
      break;
    case CHIP_BRIDGE:
      for (int x = 0; x < TILE; x += 8) FillRect(s, x0 + x, y0 + 2, 7, 28, Argb(255, 160, 110, 60));
      FillRect(s, x0, y0, TILE, 3, Argb(255, 110, 70, 40));
      FillRect(s, x0, y0 + 29, TILE, 3, Argb(255, 110, 70, 40));
      break;
    case CHIP_DOOR:
      Ground(s, x0, y0, Argb(255, 190, 180, 160), 1);
      FillRect(s, x0 + 6, y0 + 4, 20, 28, Argb(255, 110, 70, 40));
      FillRect(s, x0 + 20, y0 + 18, 3, 3, Argb(255, 230, 200, 80));
      break;
    case CHIP_FLOOR: Ground(s, x0, y0, Argb(255, 170, 130, 90), 1); break;
    case CHIP_ROCK: FillEllipse(s, x0 + 10, y0 + 10, 9, 8, Argb(255, 130, 130, 140)); break;
    case CHIP_PLATE:  // a grey stone slab with a dark rim, the path showing around it
      FillRect(s, x0 + 5, y0 + 5, 22, 22, Argb(255, 90, 90, 100));
      FillRect(s, x0 + 7, y0 + 7, 18, 18, Argb(255, 165, 165, 175));
      FillRect(s, x0 + 9, y0 + 9, 14, 2, Argb(255, 205, 205, 215));
      break;
    default: break;
  }
}

FrameBuffer TownChips() {
  const int rows = (DEMO_CHIP_COUNT + 7) / 8;
  FrameBuffer sheet(8 * TILE, rows * TILE, 0);
  for (int chip = 0; chip < DEMO_CHIP_COUNT; ++chip) PaintChip(sheet, chip, (chip % 8) * TILE, (chip / 8) * TILE);
  return sheet;
}

const uint32_t SAND = Argb(255, 196, 170, 120);

uint32_t WaterAt(uint32_t deep, int frame, int x, int y) {
  const double wave = std::sin((x + frame * 4) * 0.4) * std::sin((y + frame * 2) * 0.3);
  return Mix(deep, Argb(255, 230, 240, 255), wave > 0.6 ? 35 : 0);
}

// The lake: water shimmering from frame to frame inside a sandy shore with
// a wet line, grass beyond the rounded outer corners.
FrameBuffer Lake() {
  const uint32_t deep = Argb(255, 50, 100, 190);
  return painter::ShapedAutotileSheet(TILE, 3, [deep](int frame, int x, int y, const painter::AutotileEdge& edge) {
    if (edge.depth < 0) return Speckle(GRASS, x, y, 2);
    if (edge.depth < 4) return Speckle(SAND, x, y, 2);
    if (edge.depth < 5.5) return Argb(255, 150, 128, 90);
    const uint32_t water = WaterAt(deep, frame, x, y);
    return edge.depth < 9 ? Mix(water, Argb(255, 120, 180, 220), 30) : water;
  });
}

// The river: the same water between grass banks with a dark rim.
FrameBuffer River() {
  const uint32_t deep = Argb(255, 60, 120, 200);
  return painter::ShapedAutotileSheet(TILE, 3, [deep](int frame, int x, int y, const painter::AutotileEdge& edge) {
    if (edge.depth < 3) return Speckle(GRASS, x, y, 2);
    if (edge.depth < 4.5) return GRASS_DARK;
    return WaterAt(deep, frame, x, y);
  });
}

// The path: packed earth whose edges meet the grass in tufts; outside the
// rounded corners, grass.
FrameBuffer Path() {
  return painter::ShapedAutotileSheet(TILE, 1, [](int, int x, int y, const painter::AutotileEdge& edge) {
    const int along = std::fabs(edge.outX) >= std::fabs(edge.outY) ? y : x;
    const double tuft = 2.5 + 2.5 * std::fabs(std::sin(along * 0.9)) + ((along * 7) % 5 == 0 ? 1.5 : 0.0);
    if (edge.depth < tuft) return Speckle(GRASS, x, y, 2);
    if (edge.depth < tuft + 1.5) return Speckle(Argb(255, 160, 135, 95), x, y, 1);
    return Speckle(SAND, x, y, 2);
  });
}

// The cliffs, over the grass: a raised meadow edged with a light lip and a
// rock rim; where the open side is below, a face of rock strata with
// cracks falls to a dark foot, on the other sides a narrow rock band.
// Outside the rounded corners nothing is drawn.
FrameBuffer Cliff() {
  return painter::ShapedAutotileSheet(TILE, 1, [](int, int x, int y, const painter::AutotileEdge& edge) {
    if (edge.depth < 0) return Argb(0, 0, 0, 0);
    const double face = edge.outY > 0.5 ? 15 : 5;
    if (edge.depth < face) {
      if (edge.depth < 1.5) return Argb(255, 52, 42, 36);
      const int band = static_cast<int>(edge.depth) / 3;
      uint32_t rock = band % 2 == 0 ? Argb(255, 132, 110, 88) : Argb(255, 112, 92, 74);
      // Lighter toward the top of the face, cracked here and there.
      rock = Mix(rock, Argb(255, 180, 160, 130), static_cast<int>(edge.depth * 20 / face));
      const bool crack = (x * 5 + band * 11) % 13 == 0;
      return crack ? Mix(rock, Argb(255, 40, 30, 24), 50) : rock;
    }
    if (edge.depth < face + 1.5) return Argb(255, 70, 96, 50);
    if (edge.depth < face + 3) return Argb(255, 150, 200, 110);
    return Speckle(Argb(255, 96, 150, 70), x, y, 2);
  });
}

// The sign, a picture of its own ("$" sheet): a board on a post.
FrameBuffer SignBoard() {
  FrameBuffer sign(32, 48, 0);
  FillRect(sign, 14, 26, 4, 22, Argb(255, 110, 70, 40));
  FillRect(sign, 3, 12, 26, 16, Argb(255, 110, 70, 40));
  FillRect(sign, 4, 13, 24, 14, Argb(255, 200, 160, 100));
  for (int line = 0; line < 3; ++line) FillRect(sign, 7, 16 + line * 4, line == 2 ? 10 : 18, 1, Argb(255, 90, 60, 35));
  return sign;
}

// Type 13 of the system database as the planes read it: the file, the two
// speeds and the parallax; entry 0 is the town's cloud shadows.
void AddPlaneType(Vizu_Database& db) {
  Vizu_Database planes;
  AddDatabaseType(planes, "Planes",
                  {{"File", DB_KIND_TEXT, 0}, {"Speed X", DB_KIND_NUMBER, 0}, {"Speed Y", DB_KIND_NUMBER, 0},
                   {"Parallax", DB_KIND_NUMBER, 0}},
                  1);
  planes.types[0].entries[0].stringValues.Set(0, FOG_FILE);
  planes.types[0].entries[0].intValues = {FOG_SPEED_X, FOG_SPEED_Y, 1};
  if (db.types.size() > PLANE_TYPE && db.typeDefs.size() > PLANE_TYPE) {
    db.types[PLANE_TYPE] = planes.types[0];
    db.typeDefs[PLANE_TYPE] = planes.typeDefs[0];
  }
}

// The intro's first commands: the random generator's seed (system value
// 110), so the villagers walk the same way in every run; the fog's opacity
// and blend, then its number (system values 65, 64, 61), which loads it at
// once.
void AddFogToIntro(MapData& town) {
  for (MapEvent& event : town.events) {
    if (event.id != TOWN_INTRO || event.pages.empty()) continue;
    EventScript script;
    constexpr int32_t SET = 0, PLUS = 0;
    SetVariable(script, SYSTEM_VALUE + 110, RANDOM_SEED, 0, VariableFlags(SET, PLUS));
    SetVariable(script, SYSTEM_VALUE + 65, FOG_OPACITY, 0, VariableFlags(SET, PLUS));
    SetVariable(script, SYSTEM_VALUE + 64, 0, 0, VariableFlags(SET, PLUS));
    SetVariable(script, SYSTEM_VALUE + 61, 0, 0, VariableFlags(SET, PLUS));
    std::vector<EventCommand> commands = script.Build();
    if (!commands.empty()) commands.pop_back();  // the script's closing command
    std::vector<EventCommand>& page = event.pages[0].commands;
    page.insert(page.begin(), commands.begin(), commands.end());
    event.pages[0].commandCount = static_cast<int32_t>(page.size());
  }
}

// Cloud shadows drift over the town only: the house, entered from there,
// turns the fog off as it loads (an auto-start event that then erases
// itself), and the town's intro turns it on again when the town loads.
void KeepTheCloudsOutdoors(MapData& house) {
  constexpr int32_t SET = 0, PLUS = 0, NO_FOG = -1;
  EventScript script;
  SetVariable(script, SYSTEM_VALUE + 61, NO_FOG, 0, VariableFlags(SET, PLUS));
  script.EraseEvent(-1, 0);
  AppendDemoEvent(house, "Indoors", 0, 0, {DemoPage("", TRIGGER_AUTO, PASS_THROUGH, script.Build())});
}

}  // namespace

void AddDemoTownImages(GameDescription& game) {
  AddPngFile(game, "MapChip/town.png", TownChips().View());
  AddPngFile(game, "MapChip/lake.png", Lake().View());
  AddPngFile(game, "MapChip/river.png", River().View());
  AddPngFile(game, "MapChip/cliff.png", Cliff().View());
  AddPngFile(game, "MapChip/path.png", Path().View());
  AddDemoCharacterSheets(game);
  AddPngFile(game, "Sign$.png", SignBoard().View());
  AddPngFile(game, SHADOW_FILE, painter::ShadowSheet(32, 48, 6, 4).View());
  AddPngFile(game, "Panorama/Sky.png", painter::PanoramaImage(800, 600).View());
  AddPngFile(game, FOG_FILE, painter::FogImage(640, 480).View());
  AddPlaneType(game.systemDb);
  AddFogToIntro(game.maps.at(DEMO_TOWN_FILE));
  KeepTheCloudsOutdoors(game.maps.at(DEMO_HOUSE_FILE));
  game.settings.textSettings[TEXT_PLAYER_GRAPHIC] = "Hero.png";
  if (game.settings.byteSettings.size() > BYTE_SHADOWS) game.settings.byteSettings[BYTE_SHADOWS] = 1;
  auto& shadowEntries = game.systemDb.types.at(SHADOW_TYPE).entries;
  if (!shadowEntries.empty()) shadowEntries[0].stringValues.Set(0, SHADOW_FILE);
}
