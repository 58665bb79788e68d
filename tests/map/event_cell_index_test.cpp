// The event cell index answers every step test and free-cell test exactly
// as the scan of the whole event list: on random maps (plain and looping,
// some without a size) with random events and movers, while events step,
// jump, slide, are placed, wrap and take their frames inside a pass, and
// after anything changed them between passes.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "map/event_cell_index.h"
#include "movement_fixture.h"

namespace map_testing {
namespace {

class EventCellIndexTest : public MovementTest {
 protected:
  int32_t Uniform(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
  bool Chance(int32_t percent) { return Uniform(0, 99) < percent; }

  // A map of 0..9 tiles a side (a size of 0 now and then), looping or not
  // on each axis, of open floor, walls, one-sided edges and blocked quarters.
  void RandomMap() {
    const int32_t w = Chance(5) ? 0 : Uniform(1, 9), h = Chance(5) ? 0 : Uniform(1, 9);
    MakeMap(w, h, ChipFlags({0, TILE_WALL, TILE_EDGE_DOWN | TILE_EDGE_RIGHT, TILE_QUARTERS | TILE_EDGE_LEFT}));
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y) SetChip(0, x, y, Chance(70) ? 0 : Uniform(1, 3));
    g_map.loopX = Chance(40) ? 1 : 0;
    g_map.loopY = Chance(40) ? 1 : 0;
  }
  // A half-tile position on an axis of `tiles`, now and then off the map.
  int32_t RandomCell(int32_t tiles) { return Uniform(-3, 2 * tiles + 2); }
  int32_t RandomX() { return RandomCell(g_map.Width()); }
  int32_t RandomY() { return RandomCell(g_map.Height()); }

  // Solid or pass-through events with or without a graphic or full-tile
  // collision; ids repeat now and then, one may carry the player's id.
  void RandomEvents(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t id = Chance(10) ? Uniform(0, i) : Chance(3) ? g_player.id : i;
      Vizu_Event& e = AddEvent(id, RandomX(), RandomY(), Chance(80));
      e.passThrough = Chance(15) ? 1 : 0;
      e.fullTileCollision = Chance(30) ? 1 : 0;
      if (Chance(5)) e.tileGraphic = 3;
    }
  }
  void RandomParty() {
    Place(g_player, RandomX(), RandomY());
    g_player.SetGraphicName(Chance(80) ? "hero.png" : "");
    g_player.passThrough = Chance(15) ? 1 : 0;
    g_player.fullTileCollision = Chance(30) ? 1 : 0;
    for (Vizu_Character& follower : g_followers) Place(follower, RandomX(), RandomY());
  }
  void RandomWorld() {
    RandomMap();
    RandomEvents(Uniform(0, 40));
    RandomParty();
  }

  // A mover for a query: an event of the list (it must not block itself), the
  // player, a follower, or an event outside the list; with random step size
  // and collision.
  Vizu_Character& RandomMover() {
    Vizu_Character* mover = &outsider_;
    const int32_t pick = Uniform(0, 9);
    if (pick < 5 && !g_map.events.empty())
      mover = &g_map.events[static_cast<size_t>(Uniform(0, static_cast<int32_t>(g_map.events.size()) - 1))];
    else if (pick == 5)
      mover = &g_player;
    else if (pick == 6)
      mover = &g_followers[static_cast<size_t>(Uniform(0, PARTY_FOLLOWERS - 1))];
    if (mover == &outsider_) {
      outsider_.id = Chance(20) ? 0 : 999;
      outsider_.SetGraphicName(Chance(80) ? "mover.png" : "");
      outsider_.passThrough = Chance(10) ? 1 : 0;
    }
    mover->stepSize = Chance(30) ? 2 : 1;
    mover->fullTileCollision = Chance(30) ? 1 : 0;
    return *mover;
  }

  // `count` random step tests and free-cell tests, each against the scan.
  void ExpectSameAnswers(int32_t count, const std::string& context) {
    for (int32_t i = 0; i < count; ++i) {
      Vizu_Character& mover = RandomMover();
      const int32_t x = RandomX(), y = RandomY(), d = Uniform(0, 10);
      ASSERT_EQ(mover.CanMove(x, y, d), mover.CanMoveByScan(x, y, d))
          << context << ": mover " << mover.id << " from (" << x << ", " << y << ") direction " << d << " step "
          << mover.stepSize << " full " << int{mover.fullTileCollision};
      const int32_t cx = RandomX(), cy = RandomY();
      ASSERT_EQ(IsCellFreeOfEvents(cx, cy), IsCellFreeOfEventsByScan(cx, cy))
          << context << ": cell (" << cx << ", " << cy << ")";
    }
  }
  std::string World(int32_t round) const {
    return "round " + std::to_string(round) + ", map " + std::to_string(g_map.Width()) + "x" +
           std::to_string(g_map.Height()) + " loops " + std::to_string(g_map.loopX) + std::to_string(g_map.loopY) +
           ", " + std::to_string(g_map.events.size()) + " events";
  }

  // One change of a random event through the movement code.
  void MoveRandomEvent() {
    if (g_map.events.empty()) return;
    Vizu_Event& e = g_map.events[static_cast<size_t>(Uniform(0, static_cast<int32_t>(g_map.events.size()) - 1))];
    e.stepSize = Chance(30) ? 2 : 1;
    switch (Uniform(0, 6)) {
      case 0: e.StepInDirection(Uniform(1, 9), Chance(50)); break;
      case 1: e.MoveInDirection(Uniform(1, 9), Chance(50)); break;
      case 2: e.Jump(Uniform(-2, 2), Uniform(-2, 2)); break;
      case 3: e.SlideBy(Uniform(-40, 40), Uniform(-40, 40)); break;
      case 4: e.MoveTo(Uniform(0, 2 * g_map.Width() + 1), Uniform(0, 2 * g_map.Height() + 1), Uniform(0, 1)); break;
      case 5: {
        // A frame of its own: random or approaching movement, the motion
        // toward its cell and the wrap around a looping map.
        e.moveType = static_cast<int16_t>(Uniform(2, 3));
        e.frequency = 0;
        e.stopCount = 1;
        e.Update();
        break;
      }
      default:
        // What decides blocking beside the position is read from the event.
        e.passThrough = Chance(15) ? 1 : 0;
        e.fullTileCollision = Chance(30) ? 1 : 0;
        e.SetGraphicName(Chance(80) ? "walker.png" : "");
        break;
    }
  }

  std::mt19937 rng_{20261214};
  Vizu_Event outsider_;
};

TEST_F(EventCellIndexTest, AnswersAsTheScanOnRandomMaps) {
  for (int32_t round = 0; round < 300; ++round) {
    ResetMap();
    RandomWorld();
    EventCellPass pass(g_map);
    ExpectSameAnswers(200, World(round));
  }
}

TEST_F(EventCellIndexTest, KeepsEveryEventFiledWhileTheyMoveInAPass) {
  for (int32_t round = 0; round < 150; ++round) {
    ResetMap();
    RandomWorld();
    EventCellPass pass(g_map);
    for (int32_t change = 0; change < 60; ++change) {
      MoveRandomEvent();
      // A command may add an event to the list in the middle of a pass.
      if (Chance(2)) AddEvent(static_cast<int32_t>(g_map.events.size()), RandomX(), RandomY());
      ExpectSameAnswers(10, World(round) + ", change " + std::to_string(change));
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(EventCellIndexTest, RefilesWhatChangedBetweenPasses) {
  for (int32_t round = 0; round < 100; ++round) {
    ResetMap();
    RandomWorld();
    { EventCellPass pass(g_map); }
    // Between passes events are placed by hand, and the list may be replaced
    // by one of the same length in the same storage.
    for (Vizu_Event& e : g_map.events)
      if (Chance(50)) Place(e, RandomX(), RandomY());
    if (Chance(30)) {
      const size_t count = g_map.events.size();
      g_map.events.clear();
      RandomEvents(static_cast<int32_t>(count));
    }
    // Outside a pass the scan answers; the next pass files the changes.
    ExpectSameAnswers(50, World(round) + ", outside a pass");
    EventCellPass pass(g_map);
    ExpectSameAnswers(100, World(round) + ", next pass");
    if (HasFatalFailure()) return;
  }
}

TEST_F(EventCellIndexTest, AMapCopiedDuringAPassTakesNoPassAlong) {
  // A snapshot of the map taken inside a pass, restored after it: placing
  // events by hand is safe again, as outside any pass.
  OpenMap(6, 6);
  AddEvent(1, 4, 4);
  Vizu_Map snapshot;
  {
    EventCellPass pass(g_map);
    snapshot = g_map;
  }
  g_map = snapshot;
  Place(g_map.events[0], 6, 4);
  Vizu_Event mover;
  mover.id = 2;
  mover.passThrough = 0;
  mover.SetGraphicName("mover.png");
  for (const int32_t d : {0, 4, 6}) EXPECT_EQ(mover.CanMove(5, 4, d), mover.CanMoveByScan(5, 4, d)) << d;
  EXPECT_FALSE(mover.CanMove(5, 4, 6));
}

TEST_F(EventCellIndexTest, AMapUpdateOfManyWalkersMovesThemAsTheScanWould) {
  // The same walkers on a looping map with walls, seeded alike, once through
  // the map update (its pass uses the index) and once by calling each
  // event's frame directly (outside any pass, every step test scans): after
  // 200 frames they stand on the same cells.
  auto build = [this] {
    ResetMap();
    ResetPlayer();
    rng_.seed(77);
    OpenMap(12, 10);
    for (int32_t x = 0; x < 12; x += 3) Wall(x, 5);
    g_map.loopX = 1;
    for (int32_t i = 0; i < 40; ++i) {
      Vizu_Event& e = AddEvent(i, Uniform(0, 23), Uniform(0, 19));
      e.moveType = static_cast<int16_t>(Uniform(2, 3));
      e.frequency = 0;
      e.speed = 6;
      e.fullTileCollision = Chance(30) ? 1 : 0;
    }
    Place(g_player, 10, 10);
    g_player.SetGraphicName("hero.png");
    NextRandom(RANDOM_SET, 99);
  };
  auto positions = [] {
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const Vizu_Event& e : g_map.events) at.emplace_back(e.x, e.y);
    return at;
  };
  build();
  const auto start = positions();
  for (int32_t frame = 0; frame < 200; ++frame) g_map.Update();
  const auto indexed = positions();

  build();
  for (int32_t frame = 0; frame < 200; ++frame)
    for (Vizu_Event& e : g_map.events) e.Update();
  EXPECT_EQ(indexed, positions());
  EXPECT_NE(indexed, start);
}

}  // namespace
}  // namespace map_testing
