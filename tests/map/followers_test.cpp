// The followers: trailing the player through the step history by their
// spacing, lockstep, gathering, slides, the formation switched off, the
// history lengths, companion graphics and the loop wrap.
#include <algorithm>
#include <utility>
#include <vector>

#include "player_fixture.h"

namespace map_testing {
namespace {

using Cell = std::pair<int32_t, int32_t>;

class FollowersTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    OpenMap(40, 40);
    Place(g_player, 20, 20);
    g_player.GatherFollowers();
  }
  // The player's steps: a walk that turns every few steps.
  static std::vector<int32_t> Walk(size_t count) {
    static constexpr int32_t PATTERN[] = {6, 6, 2, 2, 6, 8, 6, 2, 4, 2, 6, 6, 3, 2, 9, 6, 2, 2, 6, 6};
    std::vector<int32_t> steps;
    for (size_t i = 0; i < count; ++i) steps.push_back(PATTERN[i % std::size(PATTERN)]);
    return steps;
  }
  // Makes each step as the input does and walks it out; the player's cell
  // after each step (index 0: before the first).
  static std::vector<Cell> WalkPlayer(const std::vector<int32_t>& steps) {
    std::vector<Cell> cells = {{g_player.x, g_player.y}};
    for (int32_t d : steps) {
      Hold(d);
      g_player.Update(1, 0);
      ReleaseAll();
      WalkOut();
      cells.emplace_back(g_player.x, g_player.y);
    }
    return cells;
  }
};

TEST_F(FollowersTest, EachFollowerRepeatsThePlayersStepsSpacingTimesItsNumberLater) {
  g_system.followerSpacing = 3;
  const std::vector<Cell> cells = WalkPlayer(Walk(20));
  ASSERT_EQ(cells.back(), (Cell{g_player.x, g_player.y}));
  for (int32_t n = 1; n <= PARTY_FOLLOWERS; ++n) {
    // Follower n has made the player's first 20 - 3n steps.
    const Cell expected = cells[static_cast<size_t>(20 - 3 * n)];
    const Vizu_Character& f = g_followers[static_cast<size_t>(n - 1)];
    EXPECT_EQ((Cell{f.x, f.y}), expected) << "follower " << n;
    EXPECT_FALSE(const_cast<Vizu_Character&>(f).IsMoving()) << "follower " << n << " has arrived";
  }
  EXPECT_EQ(g_player.stepHistory.size(), static_cast<size_t>(STEP_HISTORY_LENGTH)) << "the history keeps its length";
}

// After each of the player's first six steps, follower n stands where the
// player stood n x spacing steps earlier (on the gathering cell before
// that), walking in a line or turning, with one and two steps of spacing.
TEST_F(FollowersTest, AfterEachStepEachFollowerStandsSpacingTimesItsNumberStepsBehind) {
  struct Case {
    const char* name;
    int16_t spacing;
    std::vector<int32_t> steps;
  };
  const std::vector<Case> cases = {
      {"in a line, spacing 1", 1, {6, 6, 6, 6, 6, 6}},
      {"in a line, spacing 2", 2, {6, 6, 6, 6, 6, 6}},
      {"turning down, spacing 1", 1, {6, 6, 6, 2, 2, 2}},
      {"turning down, spacing 2", 2, {6, 6, 2, 2, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(g_player, 20, 20);
    g_player.GatherFollowers();
    g_system.followerSpacing = c.spacing;
    std::vector<Cell> cells = {{20, 20}};
    for (size_t k = 1; k <= c.steps.size(); ++k) {
      cells.push_back(WalkPlayer({c.steps[k - 1]}).back());
      for (int32_t n = 1; n <= 2; ++n) {
        const int64_t behind = static_cast<int64_t>(k) - int64_t{n} * c.spacing;
        const Cell expected = cells[static_cast<size_t>(std::max<int64_t>(0, behind))];
        const Vizu_Character& f = g_followers[static_cast<size_t>(n - 1)];
        EXPECT_EQ((Cell{f.x, f.y}), expected) << "follower " << n << " after step " << k;
      }
    }
  }
}

TEST_F(FollowersTest, AfterGatheringNoFollowerStepsUntilTheHistoryHasFilled) {
  g_system.followerSpacing = 2;
  WalkPlayer(Walk(1));
  for (const Vizu_Character& f : g_followers) EXPECT_EQ((Cell{f.x, f.y}), (Cell{20, 20}));
  WalkPlayer(Walk(2));
  EXPECT_NE((Cell{g_followers[0].x, g_followers[0].y}), (Cell{20, 20})) << "follower 1 after the third step";
  EXPECT_EQ((Cell{g_followers[1].x, g_followers[1].y}), (Cell{20, 20}));
}

TEST_F(FollowersTest, LockstepRepeatsTheLastStepAtOnce) {
  g_player.lockstep = 1;
  WalkPlayer({6, 2});
  for (const Vizu_Character& f : g_followers) EXPECT_EQ((Cell{f.x, f.y}), (Cell{21, 21}));
  EXPECT_EQ(g_player.lockstepDirection, 2);
  EXPECT_EQ(g_player.stepHistory.size(), static_cast<size_t>(STEP_HISTORY_LENGTH)) << "lockstep records no history";
}

TEST_F(FollowersTest, WithTheFormationOffTheFollowersStandAndKeepTheirSpeed) {
  g_system.formationOn = 0;
  g_followers[0].speed = 5;
  g_system.followerSpacing = 1;
  WalkPlayer(Walk(6));
  EXPECT_EQ((Cell{g_followers[0].x, g_followers[0].y}), (Cell{20, 20}));
  EXPECT_EQ(g_followers[0].speed, 5);
  g_system.formationOn = 1;
  WalkPlayer(Walk(1));
  EXPECT_EQ(g_followers[0].speed, g_player.speed) << "following, they take the player's speed";
}

TEST_F(FollowersTest, SlidesReplayThreeTimesTheSpacingFramesLater) {
  g_system.followerSpacing = 1;
  for (int frame = 1; frame <= 10; ++frame) {
    g_player.SlideBy(2, 0);
    g_player.Update(0, 1);
  }
  // Follower n slides the pair 3n frames old: 7 and 4 slides of 2 pixels.
  EXPECT_EQ(g_followers[0].realX - g_player.FinePosition(20, 0), 7 * 2 * 4);
  EXPECT_EQ(g_followers[1].realX - g_player.FinePosition(20, 0), 4 * 2 * 4);
  EXPECT_EQ(g_followers[3].realX, g_player.FinePosition(20, 0));
  for (int frame = 0; frame < 30; ++frame) {
    g_player.SlideBy(1, 0);
    g_player.Update(0, 1);
  }
  EXPECT_EQ(g_player.slideHistoryA.size(), 18u) << "at most 18 x spacing pairs";
  EXPECT_EQ(g_player.slideHistoryB.size(), 18u);
}

// A follower faces along the slide pair it replays, a pair of zeros too
// (which points up): before its pair is in the history and in lockstep
// while the history holds a single pair.
TEST_F(FollowersTest, AFollowerFacesAlongItsSlidePairEvenAPairOfZeros) {
  for (const bool lockstep : {false, true}) {
    SCOPED_TRACE(lockstep ? "lockstep" : "trailing");
    g_system.followerSpacing = 1;  // follower 1 replays the pair three frames old
    g_player.GatherFollowers();
    g_player.lockstep = lockstep ? 1 : 0;
    for (Vizu_Character& f : g_followers) {
      f.eightDirFacing = 1;
      f.direction = 2;
    }
    g_player.SlideBy(2, 0);
    g_player.Update(0, 1);
    EXPECT_EQ(g_followers[0].direction, 8) << "the pair (0, 0)";
    g_player.SlideBy(2, 0);
    g_player.Update(0, 1);
    g_player.SlideBy(2, 0);
    g_player.Update(0, 1);
    g_player.SlideBy(2, 0);
    g_player.Update(0, 1);
    EXPECT_EQ(g_followers[0].direction, 6) << "a pair to the right";
  }
}

TEST_F(FollowersTest, CompanionGraphicsFromThePartyList) {
  g_system.playerCompanionGraphic = 12;
  g_system.followerCompanionGraphics = {-1, -2, 7, 300, -5};
  g_player.UpdateFollowers();
  const std::vector<uint8_t> expected = {12, 255, 7, 44, 255};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g_followers[i].triggerRange[0], expected[i]) << i;
  // A list too short for a follower: it takes the player's graphic.
  g_system.followerCompanionGraphics = {3};
  g_player.UpdateFollowers();
  EXPECT_EQ(g_followers[0].triggerRange[0], 3);
  EXPECT_EQ(g_followers[4].triggerRange[0], 12);
}

TEST_F(FollowersTest, AFollowerWrapsOnALoopingMap) {
  g_map.loopX = 1;
  Place(g_followers[2], -1, 20);
  g_player.UpdateFollowers();
  EXPECT_EQ(g_followers[2].x, 79);
  EXPECT_EQ(g_followers[2].realX, g_player.FinePosition(79, 0));
  Place(g_followers[2], -1, 20);
  g_followers[2].realX += 400;  // still arriving
  g_followers[2].speed = 0;
  g_system.formationOn = 0;
  g_player.UpdateFollowers();
  EXPECT_EQ(g_followers[2].x, -1) << "not before it arrives";
}

TEST_F(FollowersTest, TheFollowersAreThePlayersAndCopiedWithIt) {
  EXPECT_EQ(&g_followers, &g_player.followers);
  for (int32_t i = 0; i < PARTY_FOLLOWERS; ++i) {
    EXPECT_EQ(g_followers[static_cast<size_t>(i)].id, -3 - i);
    EXPECT_EQ(g_followers[static_cast<size_t>(i)].isFollower, 1);
    EXPECT_EQ(g_followers[static_cast<size_t>(i)].passThrough, 1);
  }
  g_followers[4].x = 33;
  const Vizu_Player copy = g_player;
  EXPECT_EQ(copy.followers[4].x, 33);
}

}  // namespace
}  // namespace map_testing
