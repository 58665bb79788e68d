#pragma once
// The pictures' tests run on a real kit under the headless backend, rooted
// at a temporary game folder whose "Data/" holds PNG files made in the
// test. A counting host in front of the kit tells how often each file was
// read; a recording error host keeps every report (its three texts joined
// by newlines).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/data_paths.h"
#include "picture/pictures.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "temp_folder.h"
#include "test_images.h"

namespace picture_testing {

class RecordingReportHost final : public ErrorReportHost {
 public:
  explicit RecordingReportHost(std::vector<std::string>& reports) : reports_(reports) {}
  void SetLastErrorText(const std::string& text) override { reports_.push_back(text); }
  RunningLocation Location() override { return location; }
  RunningLocation location;

 private:
  std::vector<std::string>& reports_;
};

// The kit's picture host, counting the files it is asked to read (by path)
// and with a map of its own.
class CountingHost final : public PictureHost {
 public:
  std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override {
    ++reads[path];
    return PictureHost::ReadFile(path);
  }
  MediaLoad LoadMediaFile(const std::string& path, bool imagesOnly) override {
    ++reads[path];
    return PictureHost::LoadMediaFile(path, imagesOnly);
  }
  int64_t LiveImageCount() override { return PictureHost::LiveImageCount() + extraImages; }
  int32_t MapNumber() override { return mapNumber; }
  int32_t DisplayOriginX() override { return originX; }
  int32_t DisplayOriginY() override { return originY; }
  bool DebugWindowOpen() override { return debugWindowOpen; }
  bool PictureWatched(int32_t number) override { return watched.count(number) != 0; }

  std::map<std::string, int> reads;
  int64_t extraImages = 0;
  int32_t mapNumber = 7, originX = 0, originY = 0;
  bool debugWindowOpen = false;
  std::set<int32_t> watched;
};

// A w x h PNG, every pixel `argb`.
inline std::vector<uint8_t> FlatPng(int width, int height, uint32_t argb = 0xff336699) {
  render_testing::PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.colourType = 6;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      layout.samples.push_back(static_cast<uint8_t>(argb >> 16));
      layout.samples.push_back(static_cast<uint8_t>(argb >> 8));
      layout.samples.push_back(static_cast<uint8_t>(argb));
      layout.samples.push_back(static_cast<uint8_t>(argb >> 24));
    }
  }
  return render_testing::EncodePng(layout);
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPictureState();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(game_.path());
    g_vizuFolder = game_.path().string() + "/";
    g_dataPath = "Data/";
    auto host = std::make_unique<CountingHost>();
    host_ = host.get();
    InstallPictureHost(std::move(host));
    auto reportHost = std::make_unique<RecordingReportHost>(reports_);
    reportHost_ = reportHost.get();
    InstallErrorReportHost(std::move(reportHost));
    baseImages_ = Kit().renderer().ImageCount();
  }
  void TearDown() override {
    ResetPictureState();
    InstallPictureHost(nullptr);
    InstallErrorReportHost(nullptr);
    platform::RemoveKit();
    g_dataPath.clear();
    g_vizuFolder.clear();
  }
  static void ResetPictureState() {
    ReleaseGraphCache();
    g_pictureList.Clear(true);
    ResetPictureList();
    g_system = Vizu_System();
    g_testPlay = 0;
    g_frameMultiplier = 1;
  }

  static platform::Kit& Kit() { return platform::TheKit(); }
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
    game_.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  void WritePng(const std::string& name, int width, int height, uint32_t argb = 0xff336699) {
    WriteFile("Data/" + name, FlatPng(width, height, argb));
  }
  int ReadsOf(const std::string& name) { return host_->reads["Data/" + name]; }
  size_t LiveImagesAdded() { return Kit().renderer().ImageCount() - baseImages_; }
  // The colour of pixel (x, y) of an image, as ARGB.
  uint32_t PixelOf(int image, int x, int y) {
    const platform::Surface surface = Kit().renderer().PixelsOf(image);
    return surface.empty() ? 0 : surface.At(x, y);
  }

  testing_support::TempFolder game_;
  CountingHost* host_ = nullptr;
  RecordingReportHost* reportHost_ = nullptr;
  std::vector<std::string> reports_;
  size_t baseImages_ = 0;
};

}  // namespace picture_testing
