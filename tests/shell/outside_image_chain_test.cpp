// The whole way an image of the user's could leave the machine, in one run
// of a game: a picture shown by a name that leads out of the game folder,
// the screen saved as a JPEG into the game folder (the system command), the
// JPEG read as Base64 into a string, and the string posted to a server (the
// download command; the loopback server answers with what it got). Nothing
// of the outside image may arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "builder/event_script_pictures.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_system.h"
#include "catalogue/catalog_format.h"
#include "data/file_refusal.h"
#include "loopback_server.h"
#include "net/download.h"
#include "outside_names.h"
#include "platform/image/image_decoder.h"
#include "runtime/game_folders.h"
#include "runtime/error_box_host.h"
#include "scene_game_fixture.h"
#include "shell/frame_steps.h"

namespace {

using namespace scene_game;
using testing_support::OutsideFolder;
using testing_support::OutsideForm;

constexpr int32_t BASE64_READ = 0xE00;

std::vector<uint8_t> DecodeBase64(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const size_t value = kAlphabet.find(c);
    if (value == std::string::npos) continue;  // padding and line ends
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return bytes;
}

// Pixels of the outside image's colour (opaque magenta, give or take what a
// JPEG changes).
int64_t OutsideColouredPixels(const platform::FrameBuffer& frame) {
  int64_t count = 0;
  for (const uint32_t pixel : frame.pixels) {
    const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    if (red > 200 && green < 60 && blue > 200) ++count;
  }
  return count;
}

// The frame's steps, with the reports going to the kit's message box (which
// the headless backend records) in place of the game's error box, which
// would wait for a key; and the post, once started, ended within the next
// frame's poll, so that the frames the scene takes do not hang on how fast
// the machine answers it.
class ChainSteps : public FrameSteps {
 public:
  void MainInterpreter() override {
    if (first_) InstallErrorBoxHost(nullptr);
    first_ = false;
    FrameSteps::MainInterpreter();
  }
  void DownloadPoll() override {
    // The bound only keeps a server that never answers from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    FrameSteps::DownloadPoll();
    while (g_download.Running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      FrameSteps::DownloadPoll();
    }
  }

 private:
  bool first_ = true;
};

class OutsideImageChainTest : public EventCommandsRunTest, public ::testing::WithParamInterface<OutsideForm> {
 protected:
  OutsideFolder outside_;
};

TEST_P(OutsideImageChainTest, NothingOfAnOutsideImageReachesTheServer) {
  LoopbackServer server;
  ASSERT_TRUE(server.Running());
  const std::string name = outside_.Plant(GetParam(), game(), "Data/", "photos/photo.png",
                                          testing_support::OutsideImage(1280, 720));

  EventScript scene;
  PictureCommand show;
  show.number = 1;
  show.text = name;
  AddPictureCommand(scene, show);
  scene.Wait(2);
  SystemOperation(scene, SYSTEM_SAVE_SCREEN_JPEG, "shot.jpg");
  SetString(scene, 3'000'001, StringFlags(0, BASE64_READ), "shot.jpg");
  Download(scene, server.Url("/post"), "received.txt", DOWNLOAD_WAIT, 0, DOWNLOAD_POST, "\\s[1]");
  Mark(scene, 1);
  WriteScene(scene.Build());
  outside_.Watch();
  InstallFrameSteps(std::make_unique<ChainSteps>());
  g_download = Vizu_Download();
  g_download.settings.preReadWaitMs = 0;

  EXPECT_EQ(Run(240), 0);

  g_download = Vizu_Download();
  ASSERT_EQ(Value(1), 1) << "the scene did not get to its end";
  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  const std::string missing = outside_.PlantedLink().empty()
                                  ? FormatCatalogText("%s が見つかりません", {PathAsShown(g_dataPath + name)})
                                  : RefusedLinkText(g_dataPath + name, outside_.PlantedLink());
  bool reported = false;
  for (const auto& box : boxes()) reported = reported || testing_support::HoldsUnbroken(box.text, missing);
  EXPECT_TRUE(reported) << "the picture was not reported as missing, or by its link";
  // The server answers with the request's content type, a line feed and the body.
  const std::string received = folder().Read("received.txt");
  const size_t bodyStart = received.find('\n');
  ASSERT_NE(bodyStart, std::string::npos) << received.substr(0, 200);
  const std::vector<uint8_t> jpeg = DecodeBase64(received.substr(bodyStart + 1));
  std::string error;
  const auto decoded = platform::DecodeImage(jpeg, error);
  ASSERT_TRUE(decoded) << "the screen did not arrive: " << error;
  EXPECT_GT(decoded->frame.width, 0);
  EXPECT_EQ(OutsideColouredPixels(decoded->frame), 0) << "the outside image reached the server";
}

INSTANTIATE_TEST_SUITE_P(Forms, OutsideImageChainTest,
                         ::testing::Values(OutsideForm::ParentSteps, OutsideForm::LinkOfTheSameCase,
                                           OutsideForm::LinkOfAnotherCase),
                         [](const ::testing::TestParamInfo<OutsideForm>& info) {
                           return testing_support::OutsideFormName(info.param);
                         });

}  // namespace
