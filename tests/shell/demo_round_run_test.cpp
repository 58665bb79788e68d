// The demo played round as a player plays it, with scripted keys and the
// game's own interpreter: a save at the town's crystal, the crossing at the
// sign, the orchard and the way home. The crystal's slot list reads each
// slot's map and play time, and none of that lands in the town's own state:
// the party comes home to the town, the title does not come back, and the
// day goes on. F12 then brings the title, whose "New game" starts anew (the
// hero on the start, two followers, no bridge), while the save stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "demo_music_and_dusk.h"
#include "demo_numbers.h"
#include "demo_second_map.h"
#include "demo_title.h"
#include "demo_town.h"
#include "game_run_fixture.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "shell/frame_steps.h"
#include "state/run_state.h"

namespace {

using game_testing::DemoAt;
using game_testing::GameEventsRunTest;

// The round's keys, frames counted from the start of play (DemoAt). The
// villagers' walks are the same in every traced run, so the way is free.
constexpr const char* ROUND_KEYS = R"(
12 key down Down          # down the column between the house and the shop
82 key up Down
92 key down Right         # right of the tree, above the crystal
122 key up Right
132 key down Down
162 key up Down
172 key press Down        # facing the crystal
192 key press Z           # "A crystal hums softly." with Save, Load, Cancel
222 key press Z           # Save: the slot list
242 key press Z           # slot 1
272 key press Z           # "Saved to slot 1." closes
292 key down Right        # along the row to the path
418 key up Right
432 key press Down
442 key press Down
452 key press Left        # facing the sign
472 key press Z           # its greeting with Stay and Cross
502 key press Down
512 key press Z           # Cross: the bridge, a third follower, the orchard
1052 key press A          # any key at the orchard's prompt: home
1102 key press Left       # the hero walks at home
)";
constexpr int PROMPT_KEY_FRAME = 1052;
constexpr int HOME_FRAME = 1100;  // the party is home (play frames)
constexpr int F12_FRAME = 1250;
// After F12 the title's menu takes keys as it does at the start.
constexpr int NEW_GAME_AFTER_F12 = F12_FRAME + 20;
constexpr int END_FRAME = NEW_GAME_AFTER_F12 + 100;

// The round's keys with their frames counted from the start of the run, then
// F12 and "New game" on the title it brings.
// `promptKey` answers the orchard's "Press any key".
std::string RoundScript(const std::string& promptKey = "A") {
  std::istringstream lines(ROUND_KEYS);
  std::string script, line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int frame = 0;
    std::string rest;
    if (!(words >> frame)) continue;
    std::getline(words, rest);
    if (frame == PROMPT_KEY_FRAME) rest = " key press " + promptKey;
    script += std::to_string(DemoAt(frame)) + rest + "\n";
  }
  script += std::to_string(DemoAt(F12_FRAME)) + " key down F12\n";
  script += std::to_string(DemoAt(F12_FRAME) + 1) + " key up F12\n";
  script += std::to_string(DemoAt(NEW_GAME_AFTER_F12)) + " key press Z\n";
  return script;
}

bool TitlePictureShown() {
  for (int32_t number = DEMO_TITLE_BACK; number <= DEMO_TITLE_SPRITE; ++number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    const auto& pictures = g_pictureList.pictures;
    if (position >= 0 && position < static_cast<int32_t>(pictures.size()) &&
        pictures[static_cast<size_t>(position)].number == number)
      return true;
  }
  return false;
}

int FollowersShown() {
  int shown = 0;
  for (const Vizu_Character& follower : g_followers) shown += follower.graphicName.empty() ? 0 : 1;
  return shown;
}

// What the round looks at, frame by frame (frames of play, DemoAt's count).
struct Seen {
  int map = -1, x = 0, y = 0, direction = 0, followers = 0, day = -1, crossed = -1;
  bool title = false;
};

// The game's own frame steps, with a look at the state after the pictures
// of each frame have moved. The round looks at the state, not at the
// screen: the map is not drawn, which keeps the long run short.
class WatchedFrames final : public FrameSteps {
 public:
  explicit WatchedFrames(std::function<void(int)> look) : look_(std::move(look)) {}
  void DrawMapScene(Vizu_Scene&) override {}
  void PicturesUpdate() override {
    FrameSteps::PicturesUpdate();
    look_(static_cast<int>(platform::TheKit().FramesCounted()) - game_testing::DEMO_PLAY_FRAME);
  }

 private:
  std::function<void(int)> look_;
};

class DemoRoundRunTest : public GameEventsRunTest {
 protected:
  void TearDown() override {
    g_pictureList.Clear(true);
    GameEventsRunTest::TearDown();
  }
};

TEST_F(DemoRoundRunTest, ASaveAtTheCrystalBeforeCrossingStillBringsThePartyHomeToTheTown) {
  std::map<int, Seen> seen;
  InstallFrameSteps(std::make_unique<WatchedFrames>([&seen](int frame) {
    Seen& now = seen[frame];
    now.map = g_map.mapId;
    now.x = g_player.x;
    now.y = g_player.y;
    now.direction = g_player.direction;
    now.followers = FollowersShown();
    now.day = g_variables.GetNumber(DemoNormal(DEMO_DAY_VARIABLE));
    now.crossed = g_variables.GetNumber(DemoNormal(DEMO_CROSSED_VARIABLE));
    now.title = TitlePictureShown();
  }));
  TraceTo(folder().path() / "trace.txt");
  StartNewGame(RoundScript());
  EXPECT_EQ(Run(DemoAt(END_FRAME)), 0);
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;

  // The way there: facing the crystal from above, then the save.
  const Seen& crystal = seen.at(190);
  EXPECT_EQ(std::pair(crystal.x, crystal.y), std::pair(2 * 12, 2 * 13)) << "the hero above the crystal";
  EXPECT_TRUE(std::filesystem::exists(game() / "Save" / "SaveData01.sav")) << "the crystal saved to slot 1";
  const Seen& sign = seen.at(470);
  EXPECT_EQ(std::pair(sign.x, sign.y), std::pair(2 * 20, 2 * 14)) << "the hero beside the sign";
  EXPECT_EQ(seen.at(1000).map, DEMO_ORCHARD_MAP) << "the party crossed to the orchard";
  EXPECT_EQ(seen.at(1000).followers, 3);

  // Home: the town from the party's arrival to F12, never the title, and
  // the day goes on.
  const Seen& home = seen.at(HOME_FRAME);
  EXPECT_EQ(home.map, DEMO_TOWN_MAP);
  EXPECT_EQ(std::pair(home.x, home.y), std::pair(2 * DEMO_TOWN_RETURN_X, 2 * DEMO_TOWN_RETURN_Y));
  for (int frame = HOME_FRAME; frame < F12_FRAME; ++frame) {
    const Seen& now = seen.at(frame);
    ASSERT_EQ(now.map, DEMO_TOWN_MAP) << "frame " << frame;
    ASSERT_FALSE(now.title) << "the title's pictures show again at frame " << frame;
    ASSERT_NE(now.day, DEMO_DAY_TITLE) << "frame " << frame;
  }
  EXPECT_LT(seen.at(F12_FRAME - 1).x, home.x) << "the hero walks at home";

  // F12: the title, and "New game" on it starts anew.
  bool titleAfterF12 = false;
  for (int frame = F12_FRAME; frame < NEW_GAME_AFTER_F12; ++frame) titleAfterF12 |= seen.at(frame).title;
  EXPECT_TRUE(titleAfterF12) << "F12 brings the title";
  const Seen& anew = seen.at(END_FRAME - 1);
  EXPECT_EQ(anew.map, DEMO_TOWN_MAP);
  EXPECT_EQ(std::pair(anew.x, anew.y), std::pair(2 * 10, 2 * 7)) << "the hero on the start";
  EXPECT_EQ(anew.followers, 2);
  EXPECT_EQ(anew.crossed, 0) << "no bridge";
  EXPECT_EQ(anew.day, DEMO_DAY_BEGUN);
  EXPECT_FALSE(anew.title);
  EXPECT_TRUE(std::filesystem::exists(game() / "Save" / "SaveData01.sav")) << "the save stays";
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu_ErrorLog.txt")) << folder().Read("Vizu_ErrorLog.txt");
}

// "Press any key" means any key a player presses: a letter, which the
// keyboard's any-key takes, and Enter or an arrow key, which it leaves out
// as the game's buttons and directions.
class OrchardPromptRunTest : public DemoRoundRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OrchardPromptRunTest, TakesAnyKeyAPlayerPresses) {
  std::map<int, int> maps;
  InstallFrameSteps(std::make_unique<WatchedFrames>([&maps](int frame) { maps[frame] = g_map.mapId; }));
  StartNewGame(RoundScript(GetParam()));
  EXPECT_EQ(Run(DemoAt(HOME_FRAME + 1)), 0);
  EXPECT_EQ(maps.at(PROMPT_KEY_FRAME - 1), DEMO_ORCHARD_MAP) << "the prompt waits in the orchard";
  EXPECT_EQ(maps.at(HOME_FRAME), DEMO_TOWN_MAP) << "the key brought the party home";
}

INSTANTIATE_TEST_SUITE_P(Keys, OrchardPromptRunTest, ::testing::Values("A", "Return", "Up"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
