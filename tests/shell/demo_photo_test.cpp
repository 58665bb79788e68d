// The demo's "Photo" common event in a whole run: the folder made and the
// screen saved as a JPEG picture of the screen's size, quality 95, colour
// sampled 2x1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder/common_events_writer.h"
#include "builder/event_script.h"
#include "demo_photo.h"
#include "game_run_fixture.h"
#include "interpreter/vizu_interpreter.h"
#include "shell/game_interpreter_seam.h"

namespace {

using game_testing::GameEventsRunTest;

class DemoPhotoTest : public GameEventsRunTest {
 protected:
};

std::string Identify(const std::filesystem::path& file) {
  const std::string command = "identify -format '%Q %[jpeg:sampling-factor] %wx%h' '" + file.string() + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  return output;
}

TEST_F(DemoPhotoTest, ThePhotoEventSavesTheMeadowInPhotos) {
  // A parallel common event stands in for the player speaking to the
  // photographer: it calls "Photo" once.
  ASSERT_EQ(LoadCommonEventsFile((game() / "Data" / COMMON_EVENTS_FILE_NAME).string()), 1);
  std::vector<CommonEvent> events = g_commonEvents;
  CommonEvent caller;
  caller.number = static_cast<int32_t>(events.size());
  caller.trigger = COMMON_START_PARALLEL;
  caller.commands = EventScript().Wait(20).Call(500'000 + DEMO_PHOTO_EVENT).Loop().Wait(10).LoopEnd().Build();
  events.push_back(caller);
  const std::vector<uint8_t> bytes = WriteCommonEventsFile(events, DataFileOptions{});
  folder().Write(std::string("Data/") + COMMON_EVENTS_FILE_NAME,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

  EXPECT_EQ(Run(60), 0);
  EXPECT_TRUE(std::filesystem::is_directory(game() / DEMO_PHOTO_FOLDER));
  ASSERT_TRUE(std::filesystem::exists(game() / DEMO_PHOTO_FILE));
  EXPECT_EQ(Identify(game() / DEMO_PHOTO_FILE), "95 2x1,1x1,1x1 640x480");
}

}  // namespace
