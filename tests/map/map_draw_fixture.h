#pragma once
// Map drawing on a real kit under the headless backend: a game folder whose
// "Data/" holds sheets painted by the builder's painter, a recording draw
// interface in front of the kit (every call kept as a line of text, then
// passed on), and helpers to place characters and read the cache entries.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builder/painter.h"
#include "map/map_draw_kit.h"
#include "map/map_drawing.h"
#include "map_fixture.h"
#include "picture/graph_cache.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/image/png_writer.h"
#include "platform/kit.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace map_testing {

// One kit call: its name and numbers, the image handle (-1 for none).
struct KitCall {
  std::string op;
  std::vector<double> args;
  int32_t image = -1;
};

class RecordingDrawKit final : public MapDrawKit {
 public:
  explicit RecordingDrawKit(std::vector<KitCall>* calls) : calls_(calls) {}
  void DrawImage(int32_t x, int32_t y, int32_t image, bool transparent) override {
    Add("draw", {double(x), double(y)}, image);
    MapDrawKit::DrawImage(x, y, image, transparent);
  }
  void DrawImageRegion(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t image,
                       bool transparent) override {
    Add("region", {double(x), double(y), double(sx), double(sy), double(w), double(h)}, image);
    MapDrawKit::DrawImageRegion(x, y, sx, sy, w, h, image, transparent);
  }
  void StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image, bool transparent) override {
    Add("stretch", {double(x1), double(y1), double(x2), double(y2)}, image);
    MapDrawKit::StretchImage(x1, y1, x2, y2, image, transparent);
  }
  void StretchImageF(double x1, double y1, double x2, double y2, int32_t image, bool transparent) override {
    Add("stretchf", {x1, y1, x2, y2}, image);
    MapDrawKit::StretchImageF(x1, y1, x2, y2, image, transparent);
  }
  void SetBlendMode(int32_t kitNumber, int32_t parameter) override {
    Add("blend", {double(kitNumber), double(parameter)});
    MapDrawKit::SetBlendMode(kitNumber, parameter);
  }
  void SetDrawBrightness(int32_t r, int32_t g, int32_t b) override {
    Add("bright", {double(r), double(g), double(b)});
    MapDrawKit::SetDrawBrightness(r, g, b);
  }
  void SetSampling(int32_t mode) override {
    Add("sampling", {double(mode)});
    MapDrawKit::SetSampling(mode);
  }
  void SetMaskUse(bool on) override {
    Add("mask", {on ? 1.0 : 0.0});
    MapDrawKit::SetMaskUse(on);
  }
  void DrawPictureLayer(int32_t layer) override { Add("pictures", {double(layer)}); }

 private:
  void Add(std::string op, std::vector<double> args, int32_t image = -1) {
    calls_->push_back({std::move(op), std::move(args), image});
  }
  std::vector<KitCall>* calls_;
};

class MapDrawTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
    g_dataPath = "Data/";
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    g_tileSize = 32;
    platform::TheKit().renderer().SetScreenSize(640, 480);
    InstallMapDrawKit(std::make_unique<RecordingDrawKit>(&calls_));
  }
  void TearDown() override {
    InstallMapDrawKit(nullptr);
    ReleaseGraphCache();
    platform::RemoveKit();
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    MapTest::TearDown();
  }

  void WriteImage(const std::string& name, const platform::FrameBuffer& image) {
    const std::filesystem::path file = folder_.path() / "Data" / name;
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(platform::SavePng(image.View(), file, 1, error)) << error;
  }
  // The cache entry's handles of a loaded file (empty when not loaded).
  static std::vector<int32_t> CellsOfFile(const std::string& name) {
    const auto found = g_graphCacheIndex.find(name);
    return found == g_graphCacheIndex.end() ? std::vector<int32_t>{} : g_graphCacheCells[static_cast<size_t>(found->second)];
  }
  // The calls named `op`.
  std::vector<KitCall> Calls(const std::string& op) const {
    std::vector<KitCall> out;
    for (const KitCall& call : calls_)
      if (call.op == op) out.push_back(call);
    return out;
  }
  std::vector<KitCall> calls_;
};

}  // namespace map_testing
