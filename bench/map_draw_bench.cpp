// One DrawMapScene of a 64 x 64 map of 32-pixel tiles on a 1280 x 720
// screen (40 x 23 tiles visible): a chip on layer 0 everywhere, animated
// water autotiles on layer 1 in half the cells, row-pass or upper chips on
// layer 2 in a quarter; 50 characters of several sheets, some in tall
// grass, all with shadows; a panorama and a fog at alpha 128. Beside it, in
// the same run, a memcpy of the frame's bytes six times (panorama, three
// tile layers, the characters, the fog): "x_memcpy", goal within 3x. The
// same scene at zoom 150 with smoothMap is reported against the same
// baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

#include "builder/painter.h"
#include "data/basic_settings.h"
#include "map/map_drawing.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/image/png_writer.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "data/data_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// 720 / 32 is 22.5, so 23 tile rows show, the last one cut in half.
constexpr int kWidth = 1280, kHeight = 720, kTile = 32, kSide = 64, kCharacters = 50;

// Answers one lookup, (9, 0, 0), with the shadow sheet's file name and the rest with an empty
// string, so the scene needs no real database.
class ShadowDb final : public DatabaseSeam {
 public:
  std::string SystemString(int32_t type, int32_t data, int32_t item) override {
    return type == 9 && data == 0 && item == 0 ? "shadow.png" : "";
  }
};

// The constructor fills process-wide state (kit, database seam, g_map, g_system), so two scenes
// must not be alive at once.
struct Scene {
  fs::path folder;
  std::vector<Vizu_CharacterSprite> sprites, followers;
  Vizu_CharacterSprite player;
  std::unique_ptr<Vizu_Tilemap> tilemap;
  Vizu_Panorama panorama;
  Vizu_Fog fog;
  CharacterDrawLists lists;

  Scene() {
    // The process id keeps simultaneous runs apart, since the destructor deletes the whole folder.
    folder = fs::temp_directory_path() / ("vizu-map-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Data");
    auto save = [this](const std::string& name, const platform::FrameBuffer& image) {
      std::string error;
      platform::SavePng(image.View(), folder / "Data" / name, 1, error);
    };
    save("chips.png", painter::NumberedChipSheet(kTile, 16));
    save("water.png", painter::AutotileSheet(kTile, 3, 1));
    for (int i = 0; i < 4; ++i) save("walker" + std::to_string(i) + ".png", painter::CharacterSheet(32, 48, 6, 4, i));
    save("shadow.png", painter::ShadowSheet(32, 48, 6, 4));
    save("sky.png", painter::PanoramaImage(kWidth + 160, kHeight + 120));
    save("fog.png", painter::FogImage(kWidth + 160, kHeight + 120));

    // The kit must be installed before the TheKit() calls below, and the images must be on disk
    // before the first Draw().
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder);
    platform::TheKit().renderer().SetScreenSize(kWidth, kHeight);
    InstallDatabaseSeam(std::make_unique<ShadowDb>());
    g_vizuFolder = folder.string() + "/";
    g_dataPath = "Data/";
    g_screenWidth = kWidth;
    g_screenHeight = kHeight;
    g_screenScale = 1;
    g_tileSize = kTile;
    g_vizuSettings.byteSettings[5] = 1;
    g_vizuSettings.byteSettings[7] = 3;

    // The fixed seed gives the same map and positions on each run. An extra draw anywhere shifts
    // all later ones and makes timings incomparable with earlier runs.
    std::mt19937 random(7);
    g_map.mapId = 1;
    g_map.mapData.header.width = kSide;
    g_map.mapData.header.height = kSide;
    // Cells that the random draws below skip on layers 1 and 2 keep this 100000.
    for (auto& layer : g_map.mapData.layers)
      layer.assign(kSide, std::vector<int32_t>(kSide, 100000));
    // Chip 1 in the row pass, chip 2 above, chip 3 tall grass.
    g_map.tileFlags.assign(48, 0);
    // Flags are indexed by 32 plus the chip number, so chip 1 is entry 33.
    g_map.tileFlags[33] = 0x100;
    g_map.tileFlags[34] = 0x10;
    g_map.tileFlags[35] = 0x40;
    for (int x = 0; x < kSide; ++x) {
      for (int y = 0; y < kSide; ++y) {
        g_map.mapData.layers[0][x][y] = (x + y) % 2 == 0 ? 0 : 4;
        // Gives 200000, 201111, 202222, 203333 or 204444.
        if (random() % 2 == 0) g_map.mapData.layers[1][x][y] = 200000 + static_cast<int32_t>(random() % 5) * 1111;
        // Chips 1, 2 and 3 each land on about a twelfth of the cells: 1/4 x 1/3 for the grass, 1/4
        // x 2/3 x 1/2 for each of the others.
        if (random() % 4 == 0) g_map.mapData.layers[2][x][y] = random() % 3 == 0 ? 3 : 1 + static_cast<int32_t>(random() % 2);
      }
    }
    g_map.baseImageName = "chips.png";
    g_map.autotileImageNames[0] = "water.png";
    g_map.events.resize(kCharacters);
    for (int i = 0; i < kCharacters; ++i) {
      Vizu_Event& e = g_map.events[static_cast<size_t>(i)];
      e.id = i;
      e.SetGraphicName("walker" + std::to_string(i % 4) + ".png");
      // Positions count half tiles, so 80 by 46 covers the 40 x 23 visible tiles.
      e.x = static_cast<int32_t>(random() % 80);
      e.y = static_cast<int32_t>(random() % 46);
      // Real positions are in quarter pixels: a half tile is 16 pixels, or 64 units. An x of 79
      // gives 5056, which is pixel 1264.
      e.realX = e.x * kTile * 2;
      e.realY = e.y * kTile * 2;
    }
    g_player.SetGraphicName("walker0.png");
    g_system.panoramaValues = {-2, 4, 0};
    g_system.panoramaName = "sky.png";
    g_system.fogValues = {-2, 8, 2, 0, 128};
    g_system.fogName = "fog.png";
    // Sprites are built from the events' addresses, so the vector has its full size by now;
    // growing it later could move the events.
    for (Vizu_Event& e : g_map.events) sprites.emplace_back(&e);
    player = Vizu_CharacterSprite(&g_player);
    for (Vizu_Character& f : g_followers) followers.emplace_back(&f);
    tilemap = std::make_unique<Vizu_Tilemap>();
    lists.bucketHeight = BucketHeightOfTileSize(kTile);
    Draw();  // loads everything once
    g_runState.eventGraphicsReload = 0;
  }
  // Sprites and tilemap go before the graph cache, and the cache before the kit. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  ~Scene() {
    sprites.clear();
    followers.clear();
    tilemap.reset();
    ReleaseGraphCache();
    InstallDatabaseSeam(nullptr);
    platform::RemoveKit();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // Leaves out g_map.Update(), so the timing covers drawing and not event movement. Dividing by 4
  // turns quarter pixels into pixels.
  void Draw() {
    ++g_map.frameCounter;
    tilemap->scrollX = g_map.displayX / 4;
    tilemap->scrollY = g_map.displayY / 4;
    panorama.Update();
    fog.Update();
    DrawMapScene(MapSceneParts{player, followers, sprites, *tilemap, panorama, fog, lists});
  }
};

double MemcpyBaselineSeconds() {
  // Both buffers are filled before the clock starts, which keeps first-touch page costs out of the
  // baseline. One copy is 1280 x 720 x 4 = 3,686,400 bytes.
  std::vector<uint32_t> a(static_cast<size_t>(kWidth) * kHeight, 1), b(a.size());
  const auto start = Clock::now();
  constexpr int repeats = 20;
  for (int r = 0; r < repeats; ++r) {
    for (int layer = 0; layer < 6; ++layer) {
      std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
      benchmark::DoNotOptimize(b.data());
      // Writing back into the source ties each copy to the one before, so the compiler cannot
      // merge them. The highest index is 19 + 5 = 24.
      a[static_cast<size_t>(r + layer)] ^= b[static_cast<size_t>(layer)];
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

// The scene is built before the timed loop, so writing and loading images is not measured.
void RunScene(benchmark::State& state, int zoom, int smooth) {
  Scene scene;
  g_map.zoom = zoom;
  g_map.zoomX = kWidth / 2;
  g_map.zoomY = kHeight / 2;
  g_system.smoothMap = smooth;
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    scene.Draw();
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++frames;
  }
  const double baseline = MemcpyBaselineSeconds();
  // Mean frame time over the baseline: 6 ms against 2 ms reports 3.
  state.counters["x_memcpy"] = frames > 0 ? total / static_cast<double>(frames) / baseline : 0;
  // These globals outlive the scene; left at 150, the zoom would carry into the next scene's first
  // Draw().
  g_map.zoom = 100;
  g_system.smoothMap = 0;
}

void BM_MapScene(benchmark::State& state) { RunScene(state, 100, 0); }
void BM_MapSceneZoom150Smooth(benchmark::State& state) { RunScene(state, 150, 1); }

BENCHMARK(BM_MapScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSceneZoom150Smooth)->Unit(benchmark::kMillisecond);

}  // namespace
