// A download during a whole run of the demo: the frames poll it, and F12
// stops it at once, leaving no temporary file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game_run_fixture.h"
#include "loopback_server.h"
#include "net/download.h"
#include "platform/backend/headless/input_script.h"
#include "runtime/vizu_ini.h"

namespace game_testing {
namespace {

struct FrameRecord {
  bool running;
  int32_t status;
};

// The default steps; the first poll starts a slow download from the
// loopback server and waits (real time) until its first bytes are in.
class DownloadingSteps final : public FrameSteps {
 public:
  DownloadingSteps(std::string url, std::vector<FrameRecord>& frames) : url_(std::move(url)), frames_(frames) {}
  void DownloadPoll() override {
    if (frames_.empty()) {
      EXPECT_TRUE(g_download.Start(url_, "Downloads/", false, 0, nullptr, false, "", false));
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (g_download.progress[0] <= 0 && std::chrono::steady_clock::now() < deadline) {
        FrameSteps::DownloadPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    FrameSteps::DownloadPoll();
    frames_.push_back({g_download.Running(), g_download.progress[5]});
  }

 private:
  std::string url_;
  std::vector<FrameRecord>& frames_;
};

TEST_F(GameRunTest, F12StopsASlowDownloadAndNoTemporaryFileIsLeft) {
  LoopbackServer server;
  ASSERT_TRUE(server.Running());
  g_download = Vizu_Download();
  g_download.settings.preReadWaitMs = 0;
  std::vector<FrameRecord> frames;
  InstallFrameSteps(std::make_unique<DownloadingSteps>(server.Url("/drip/slow.bin?size=100000&ms=50"), frames));
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript("4 key down F12\n5 key up F12\n", script, error)) << error;
  window().SetInputScript(std::move(script));
  EXPECT_EQ(Run(12), 0);
  ASSERT_GE(frames.size(), 6u);
  // Running until F12, stopped from then on.
  for (size_t frame = 0; frame < 3; ++frame) {
    EXPECT_TRUE(frames[frame].running) << frame;
    EXPECT_EQ(frames[frame].status, 0) << frame;
  }
  EXPECT_FALSE(frames.back().running);
  EXPECT_EQ(frames.back().status, -1);
  EXPECT_FALSE(std::filesystem::exists(game() / "slow.bin_tmp"));
  EXPECT_FALSE(std::filesystem::exists(game() / "Downloads" / "slow.bin"));
  g_download = Vizu_Download();
}

}  // namespace
}  // namespace game_testing
