// The system values: what writing and reading each kind of value does, on
// the live store and on a store pointed at another system state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "data/basic_settings.h"
#include "interpreter/services/program_services.h"
#include "map/map_drawing.h"
#include "net/download.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/time/wall_clock.h"
#include "runtime/vizu_ini.h"
#include "state/key_config.h"
#include "state/startup_globals.h"
#include "variables_fixture.h"

namespace interpreter_testing {
namespace {

// Adding n to this base addresses number value n, so value 33 is variable 9000033. The base below
// does the same for the text values.
constexpr int32_t SV = 9000000;
constexpr int32_t SS = 9900000;

// Counts the program's work that the screen mode asks for.
struct ProgramCalls {
  int reloads = 0, topKept = 0;
};
// The installed services own this object, so it counts into a struct that the test holds and can
// read directly. That struct must live as long as calls can arrive.
class RecordingProgramServices final : public ProgramServices {
 public:
  explicit RecordingProgramServices(ProgramCalls& calls) : calls_(calls) {}
  void ReloadSystemResources() override { ++calls_.reloads; }
  void KeepWindowTopOnScreen() override { ++calls_.topKept; }

 private:
  ProgramCalls& calls_;
};

class SystemValuesTest : public VariablesTest {
 protected:
  // The expected view origins and default positions depend on the tile size and the screen scale,
  // so both are fixed here whatever an earlier test left.
  void SetUp() override {
    VariablesTest::SetUp();
    ResetVizuIniSettings();
    g_tileSize = 32;
    g_screenScale = 1;
    g_download = Vizu_Download();
  }
  // Undoes what single tests change globally: the download, the pinned clock, the kit and the
  // program services. Passing nullopt lets the wall clock run again.
  void TearDown() override {
    g_download = Vizu_Download();
    platform::PinWallClock(std::nullopt);
    if (platform::HasKit()) platform::RemoveKit();
    InstallProgramServices(nullptr);
    ResetVizuIniSettings();
    VariablesTest::TearDown();
  }
  static int32_t Get(int32_t n) { return g_variables.GetNumber(SV + n); }
  static void Set(int32_t n, int32_t value) { g_variables.SetNumber(SV + n, value); }
  // The window reference is taken before the backend is moved, because the local pointer is empty
  // afterwards. The backend object itself stays where it is, so the reference holds until the kit
  // is removed.
  platform::HeadlessWindow& InstallHeadlessKit() {
    auto backend = std::make_unique<platform::HeadlessBackend>(nullptr);
    platform::HeadlessWindow& window = backend->window();
    platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
    return window;
  }
};

TEST_F(SystemValuesTest, WritesAreStoredByTheirRulesAndWidths) {
  struct Case {
    int32_t n, written, read;
  };
  // Some rows show limits (99 becomes 10, -200000 becomes -99999) and -1 choosing a default for
  // values 1 to 4. Others show narrow storage: 70000 - 65536 = 4464, 40000 - 65536 = -25536 and,
  // in eight bits, 200 - 256 = -56. Rows that read 0 after a positive write ignore it, and numbers
  // without a value read -1.
  const Case cases[] = {
      {1, -1, 16},      {2, -1, 304},       {3, -1, 320},          {4, -1, 170},          {1, 9, 9},
      {15, 0, 1},       {16, -3, 1},        {22, 7, 3},            {23, -5, 0},           {42, -1, 0},
      {122, 5, 1},      {123, -2, 0},       {125, 0, 1},           {125, 99, 10},         {129, 20000, 10000},
      {130, -1, 0},     {131, 200000, 99999}, {132, -200000, -99999}, {134, 5, 1},        {135, 0, 0},
      {146, -3, 0},     {102, -1, 0},       {120, 9, 2},           {5, 70000, 4464},      {36, 40000, -25536},
      {14, 200, -56},   {74, 7, 1},         {9, 123456, 123456},   {87, 300, 300},        {91, -2, -2},
      {24, 5, 0},       {49, 3, 0},         {50, 1, 0},            {121, 1, 0},           {31, 4, 0},
      {200, 5, -1},     {99999, 5, -1},     {147, 5, -1},          {13, 1, 0},            {85, 1, 0},
  };
  for (const Case& c : cases) {
    Set(c.n, c.written);
    EXPECT_EQ(Get(c.n), c.read) << "value " << c.n << " := " << c.written;
  }
  EXPECT_EQ(g_variables.GetSystemValue(-1), -1);
  // The default for value 4 follows the screen scale: 170 at scale 1 becomes 170 / 2 = 85.
  g_screenScale = 2;
  Set(4, -1);
  EXPECT_EQ(Get(4), 85);
  // A text number without a value reads as empty and ignores writes, and neither is reported as an
  // error.
  EXPECT_EQ(g_variables.GetString(SS + 200), "");
  g_variables.SetString(SS + 200, nullptr, "x");
  EXPECT_EQ(g_variables.GetString(SS + 200), "");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SystemValuesTest, ChoiceValuesNeedANewEnoughEditorVersion) {
  // 229 and 230 lie on either side of the limit: the write is dropped at the first and stored at
  // the second. The old value is read beforehand, so the test doesn't assume what it is.
  g_editorVersion = 229;
  const int32_t before = Get(26);
  Set(26, 5);
  EXPECT_EQ(Get(26), before);
  g_editorVersion = 230;
  Set(26, 5);
  EXPECT_EQ(Get(26), 5);
}

TEST_F(SystemValuesTest, TheSpeedModeKeepsTheWrittenValueButRunsAtMostMode2) {
  Set(33, 7);
  EXPECT_EQ(Get(33), 7);
  // The written 7 is kept in the system state without a limit, while the separate global
  // g_frameSkip stops at 2.
  EXPECT_EQ(g_system.frameSkip, 7);
  EXPECT_EQ(g_frameSkip, 2);
  EXPECT_FLOAT_EQ(g_system.speedFactor, 0.25f);
}

TEST_F(SystemValuesTest, TheRandomStateIsReadAndSet) {
  Set(110, 12345);
  EXPECT_EQ(Get(110), 12345);
  // The next random number is exactly one Park-Miller step from 12345, so the write sets the
  // generator's state itself.
  EXPECT_EQ(NextRandom(RANDOM_NEXT), static_cast<int32_t>(ParkMillerStep(12345)));
  // A multiplicative generator can't leave zero, so writing 0 has to produce a fresh seed instead.
  Set(110, 0);
  EXPECT_NE(Get(110), 0);  // reseeded
}

TEST_F(SystemValuesTest, KeyValuesSwapWithTheButtonThatHadTheKey) {
  EXPECT_EQ(Get(52), 144);
  EXPECT_EQ(Get(53), 145);
  // Value 52 holds key 144 at first. Giving 144 to value 53 hands 53's old key 145 to 52, so the
  // two never share a key.
  Set(53, 144);
  EXPECT_EQ(Get(53), 144);
  EXPECT_EQ(Get(52), 145);
  EXPECT_EQ(Get(55), 301);  // pad mask 0x10
}

TEST_F(SystemValuesTest, PartyGraphicNamesLoseDoubledSlashes) {
  // A run of slashes shrinks to one, whether two or three were written. In the third name the
  // escape \x01 ends before the letter x, which is no hex digit, so the bytes 1, 2, 1 stand
  // between "Chara" and "x.png" and together become one slash.
  const std::pair<std::string, std::string> cases[] = {
      {"a//b", "a/b"}, {"a///b", "a/b"}, {"Chara\x01\x02\x01x.png", "Chara/x.png"}, {"plain.png", "plain.png"}};
  for (const auto& [written, stored] : cases) {
    g_variables.SetString(SS + 10, nullptr, written);
    EXPECT_EQ(g_player.graphicName, stored) << written;
    EXPECT_EQ(g_variables.GetString(SS + 10), stored);
  }
  // Text 10 is the player's graphic, while text 13 belongs to the follower at index 2.
  g_variables.SetString(SS + 13, nullptr, "f3//x");
  EXPECT_EQ(g_followers[2].graphicName, "f3/x");
}

TEST_F(SystemValuesTest, TheViewOriginIsClampedToTheMap) {
  g_map.mapId = 1;
  // At 32 pixels a tile the map measures 1280 x 960 pixels, the sizes that the limits below come
  // from.
  g_map.mapData.header.width = 40;
  g_map.mapData.header.height = 30;
  struct Case {
    int32_t n;
    uint8_t loop;
    int32_t written, read;
  };
  // Without looping, x stops at 1280 - 640 = 640. With looping it may go half a screen further, to
  // 1280 - 320 = 960. The vertical limits are one pixel larger, 481 and 721, and the stored 721
  // reads back as 721 - 960 = -239.
  const Case cases[] = {
      {104, 0, 5000, 640}, {104, 0, -5, 0},      {104, 1, -1000, -319}, {104, 1, 5000, 960},
      {105, 0, 1000, 481}, {105, 1, -500, -241}, {105, 0, 100, 100},   {105, 1, 5000, -239},
  };
  for (const Case& c : cases) {
    (c.n == 104 ? g_map.loopX : g_map.loopY) = c.loop;
    Set(c.n, c.written);
    EXPECT_EQ(Get(c.n), c.read) << c.n << " loop " << int(c.loop) << " := " << c.written;
  }
  // 721 is stored; reading wraps what lies beyond 7.5 tiles from the end.
  EXPECT_EQ(g_map.displayY, 721 * 4);
  // Reading wraps around the map's width.
  g_map.displayX = 1200 * 4;
  // The map stores four units to a pixel, so this is pixel 1200. It lies beyond 960 and reads as
  // 1200 - 1280 = -80.
  EXPECT_EQ(Get(104), -80);
}

TEST_F(SystemValuesTest, TheViewOriginOfNoMapIsZeroAndStaysAsItIs) {
  g_map.mapId = -1;
  Set(104, 10);
  EXPECT_EQ(Get(104), 0);
  // A map is present here but has no tiles, so a limit worked out from its size would be negative.
  // The write must leave the origin at zero all the same.
  g_map.mapId = 2;
  g_map.mapData.header.width = 0;
  g_map.mapData.header.height = 0;
  Set(104, 10);
  Set(105, 10);
  EXPECT_EQ(Get(104), 0);
  EXPECT_EQ(Get(105), 0);
  // The stored fields are checked too, because a read of zero alone wouldn't show that nothing was
  // written.
  EXPECT_EQ(g_map.displayX, 0);
  EXPECT_EQ(g_map.displayY, 0);
}

TEST_F(SystemValuesTest, WindowValuesWorkThroughTheKitsWindow) {
  platform::HeadlessWindow& window = InstallHeadlessKit();
  g_screenWidth = 640;
  g_screenHeight = 480;
  g_windowModeFlag = 1;
  // Writing the width keeps the height of 480 and resizes the real window at once.
  Set(71, 400);
  EXPECT_EQ(Get(71), 400);
  EXPECT_EQ(Get(72), 480);
  int width = 0, height = 0;
  window.ClientSize(width, height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(g_clientWidth, 400) << "kept in the screen settings";
  Set(72, 0);  // refused
  EXPECT_EQ(Get(72), 480);

  Set(137, 150);
  EXPECT_EQ(Get(137), 150);
  EXPECT_EQ(Get(71), 400) << "the size the game set, not the window's";
  // The width would allow 1920 / 640 = 300 percent, but the height allows only 1040 / 480 = 216,
  // and the smaller one wins. The lower limit is 25 percent.
  Set(137, 1000);  // the usable 1920 x 1040 holds 216 percent of 640 x 480
  EXPECT_EQ(Get(137), 216);
  Set(137, 10);
  EXPECT_EQ(Get(137), 25);

  ProgramCalls calls;
  InstallProgramServices(std::make_unique<RecordingProgramServices>(calls));
  // The game's cursor is hidden first, so that the checks can show full screen turning it on and a
  // return to a window hiding it again.
  g_system.cursorVisible = 0;
  // Mode 2 is desktop full screen, 1 a maximised window and 0 a plain window. Value 111 reads 0 in
  // full screen and 1 back in the plain window.
  Set(138, 2);
  EXPECT_EQ(calls.reloads, 1) << "full screen always reloads";
  EXPECT_EQ(Get(138), 2);
  EXPECT_EQ(g_windowModeFlag, 0);
  EXPECT_EQ(window.Mode(), platform::WindowMode::DesktopFullscreen);
  EXPECT_TRUE(window.CursorVisible());
  EXPECT_EQ(Get(111), 0);
  Set(138, 1);
  EXPECT_EQ(Get(138), 1);
  EXPECT_TRUE(window.IsMaximized());
  EXPECT_FALSE(window.CursorVisible());
  EXPECT_EQ(calls.reloads, 2) << "from full screen";
  // Leaving a maximised window reloads nothing, but the program is asked to keep the window's top
  // on the screen.
  Set(138, 0);
  EXPECT_EQ(Get(138), 0);
  EXPECT_FALSE(window.IsMaximized());
  EXPECT_EQ(calls.reloads, 2) << "not from a maximised window";
  EXPECT_EQ(calls.topKept, 1);
  // Entering and leaving full screen reload once each, which takes the count from 2 to 4. The 25
  // percent set earlier is gone afterwards and the window is back at 100.
  Set(138, 2);
  Set(138, 0);
  EXPECT_EQ(calls.reloads, 4) << "back from full screen";
  EXPECT_EQ(Get(137), 100);
  EXPECT_EQ(Get(111), 1);
  Set(138, 5);
  EXPECT_EQ(Get(138), 0);
}

TEST_F(SystemValuesTest, VolumeWritesHandTheSoundManagerTheNewVolumeOnce) {
  // The volume handed on is the current volume times the master volume, so 50 at a master of 80
  // gives 40. A fade of three frames starts from the previous volume, 100.
  g_system.bgmMasterVolume = 80;
  Set(95, 50);
  EXPECT_EQ(Get(95), 50);
  EXPECT_EQ(g_runState.bgmBaseVolume, 50);
  EXPECT_EQ(g_soundManager.bgmVolume, 40);
  EXPECT_EQ(g_soundManager.bgmFadeFromVolume, 100);
  EXPECT_EQ(g_soundManager.bgmFadeLeft, 3);
  // A fade under way goes on: only its target and start change.
  g_soundManager.bgmFadeLeft = 1;
  // The new target is 100 x 80 / 100 = 80. The fade now starts from 40, the last target, and keeps
  // its one remaining frame instead of starting over with three.
  Set(95, 100);
  EXPECT_EQ(g_soundManager.bgmFadeLeft, 1);
  EXPECT_EQ(g_soundManager.bgmFadeFromVolume, 40);
  EXPECT_EQ(g_soundManager.bgmVolume, 80);

  Set(100, 50);
  EXPECT_EQ(Get(100), 50);
  EXPECT_EQ(g_soundManager.bgmVolume, 50);  // 50 % of the entry's 100
  // A negative master volume is stored as 0. The background sound's volume is 0 at once, with no
  // fade frames left.
  Set(101, -4);
  EXPECT_EQ(Get(101), 0);
  EXPECT_EQ(g_soundManager.bgsVolume, 0);
  EXPECT_EQ(g_soundManager.bgsFadeLeft, 0);
  EXPECT_EQ(g_soundManager.bgsFadeFrames, 1);
  Set(97, 60);
  EXPECT_EQ(g_system.currentBgsVolume, 60);
  Set(96, 150);
  Set(98, 70);
  EXPECT_EQ(Get(96), 150);
  EXPECT_EQ(Get(98), 70);
  EXPECT_EQ(g_soundManager.bgmTempo, 150);
}

TEST_F(SystemValuesTest, AStoreOfAnotherSystemStateKeepsToItsFields) {
  Vizu_System snapshotSystem;
  Vizu_Variables snapshot;
  // This pointer decides which system state the store reads and writes, so the snapshot keeps
  // value 9 away from the live g_system.
  snapshot.systemState = &snapshotSystem;
  snapshot.SetNumber(SV + 9, 77);
  EXPECT_EQ(snapshotSystem.systemValue9, 77);
  EXPECT_NE(g_system.systemValue9, 77);
  EXPECT_EQ(snapshot.GetNumber(SV + 9), 77);
  // "Live" values address the running game.
  snapshot.SetNumber(SV + 21, 5);
  EXPECT_EQ(g_system.systemValue21, 5);
  EXPECT_EQ(snapshotSystem.systemValue21, 0);
  // The music volumes of a snapshot are its own; the live music stays.
  g_system.currentBgmVolume = 100;
  snapshot.SetNumber(SV + 95, 40);
  EXPECT_EQ(snapshotSystem.currentBgmVolume, 40);
  EXPECT_EQ(g_system.currentBgmVolume, 100);
  EXPECT_EQ(snapshot.GetNumber(SV + 95), 40);
  // The fade counter still holds -1, so writing the snapshot's volume didn't start a fade in the
  // live music.
  EXPECT_EQ(g_soundManager.bgmFadeLeft, -1);
  snapshot.SetNumber(SV + 100, 30);
  EXPECT_EQ(snapshotSystem.bgmMasterVolume, 30);
  EXPECT_EQ(g_system.bgmMasterVolume, 100);
  EXPECT_EQ(g_soundManager.bgmFadeLeft, -1);
  g_map.mapId = 1;
  snapshot.SetNumber(SV + 104, 64);
  EXPECT_EQ(g_map.displayX, 0);
  // Without a system state a read gives 0 instead of following the null pointer.
  snapshot.systemState = nullptr;
  EXPECT_EQ(snapshot.GetNumber(SV + 9), 0);
}

TEST_F(SystemValuesTest, TheTimeZoneValuesAreTheirOwnAndLeaveTheFollowerAlone) {
  // Value 87 is read first and compared at the end, so a write to 75 or 83 that landed in the
  // follower's field would show.
  const int32_t follower = Get(87);
  Set(75, 1);
  Set(83, 3600);
  EXPECT_EQ(Get(75), 1);
  EXPECT_EQ(Get(83), 3600);
  EXPECT_EQ(Get(87), follower);
}

TEST_F(SystemValuesTest, DownloadValuesAndSideEffects) {
  // Values 43 to 48 mirror these six fields in order. The first five are (n - 42) x 10, and the
  // sixth comes to 60 - 59 = 1.
  g_download.progress = {10, 20, 30, 40, 50, 1};
  for (int32_t n = 43; n <= 48; ++n) EXPECT_EQ(Get(n), (n - 42) * 10 - (n == 48 ? 59 : 0)) << n;
  // Writing 5 changes nothing; the state still reads 1.
  Set(48, 5);
  EXPECT_EQ(Get(48), 1);
  // -1 stops a running download; with none running it changes nothing.
  Set(48, -1);
  EXPECT_EQ(Get(48), 1);

  Vizu_Fog fog;
  Vizu_Panorama panorama;
  // The run state holds plain pointers to these two local objects, so both must be set back to
  // null before the test returns.
  g_runState.fogPlane = &fog;
  g_runState.panoramaPlane = &panorama;
  Set(61, 3);
  Set(66, 4);
  Set(62, 1);
  // Writing a plane's number reloads it at once: it takes the new number.
  EXPECT_EQ(fog.number, 3);
  EXPECT_EQ(panorama.number, 4);
  EXPECT_EQ(Get(61), 3);
  g_runState.fogPlane = nullptr;
  g_runState.panoramaPlane = nullptr;
}

// What python3's datetime says for the same instant.
std::vector<int32_t> PythonClockValues(const std::string& zone, int64_t seconds, int32_t inUtc, int32_t offset) {
  const std::string command = std::string("python3 ") + VIZU_INTERPRETER_TEST_DIR + "/clock_values.py " + zone + " " +
                              std::to_string(seconds) + " " + std::to_string(inUtc) + " " + std::to_string(offset);
  std::vector<int32_t> values;
  FILE* pipe = popen(command.c_str(), "r");
  // If the command can't start, the list stays empty and can't match the seven values it is
  // compared with, so the test fails instead of passing unchecked.
  if (!pipe) return values;
  char line[256] = {};
  if (fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    // Reads numbers up to the first thing that isn't one, so an error text yields a list too short
    // to match.
    for (int32_t value; in >> value;) values.push_back(value);
  }
  pclose(pipe);
  return values;
}

TEST_F(SystemValuesTest, DateAndTimeValuesAgreeWithPython) {
  struct Case {
    const char* zone;
    int64_t seconds;
    int32_t inUtc, offset;
  };
  // The last row starts at 2024-12-31 23:59:59 UTC and adds 18007 seconds, which is 5 h 0 min 7 s,
  // giving 2025-01-01 05:00:06. The Berlin rows stand on both sides of the change to summer time
  // and step across it by the offset.
  const Case cases[] = {
      {"Asia/Tokyo", 1700000000, 0, 0},
      {"Europe/Berlin", 1711846799, 0, 0},  // 2024-03-31 00:59:59 UTC, before the switch
      {"Europe/Berlin", 1711846800, 0, 0},  // the first second of summer time
      {"Europe/Berlin", 1711846799, 0, 1},  // the offset crosses the switch
      {"UTC", 1735689599, 1, 18007},        // into the next year
  };
  const char* oldZone = std::getenv("TZ");
  // The zone is copied into a string because a later setenv may invalidate the pointer that getenv
  // returned.
  const std::optional<std::string> savedZone = oldZone ? std::optional<std::string>(oldZone) : std::nullopt;
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    // Pinning the clock gives the seven separate reads and the Python script the same instant.
    platform::PinWallClock(c.seconds);
    Set(75, c.inUtc);
    Set(83, c.offset);
    std::vector<int32_t> ours;
    for (int32_t n = 76; n <= 82; ++n) ours.push_back(Get(n));
    EXPECT_EQ(ours, PythonClockValues(c.zone, c.seconds, c.inUtc, c.offset)) << c.zone << " " << c.seconds;
  }
  // Puts the process's own zone back for later tests. If there was none, the variable is removed
  // again.
  if (savedZone)
    setenv("TZ", savedZone->c_str(), 1);
  else
    unsetenv("TZ");
}

TEST_F(SystemValuesTest, ScreenAndProgramValues) {
  g_screenWidth = 640;
  g_screenHeight = 480;
  // Value 84 classifies the screen size divided by the scale: 640 x 480 gives 1, the same at scale
  // 2 is 320 x 240 and gives 0, and a width of 1024 fits neither and gives -1.
  EXPECT_EQ(Get(84), 1);
  EXPECT_EQ(Get(116), 640);
  g_screenScale = 2;
  EXPECT_EQ(Get(84), 0);
  EXPECT_EQ(Get(117), 240);
  EXPECT_EQ(Get(119), 2);
  g_screenWidth = 1024;
  EXPECT_EQ(Get(84), -1);
  g_testPlay = 1;
  EXPECT_EQ(Get(112), 1);
  g_runState.commandCounter = 77;
  EXPECT_EQ(Get(108), 77);
  g_player.realX = 5;
  // Reading value 35 isn't a plain read: it also updates the player's offGrid field from the
  // position.
  EXPECT_EQ(Get(35), 1);
  EXPECT_EQ(g_player.offGrid, 1);
  g_player.realX = 0;
  EXPECT_EQ(Get(35), 0);
}

TEST_F(SystemValuesTest, SettingsAndStateTexts) {
  g_variables.SetString(SS + 20, nullptr, "proxy.example");
  EXPECT_EQ(g_proxy, "proxy.example");
  g_variables.SetString(SS + 30, nullptr, "pano.png");
  EXPECT_EQ(g_system.panoramaName, "pano.png");
  // Writing the panorama's name also sets this flag, which marks the new text as pending.
  EXPECT_EQ(g_runState.panoramaTextPending, 1);
  g_runState.choiceRows[2] = "third";
  EXPECT_EQ(g_variables.GetString(SS + 42), "third");
  // Choice rows can be read as texts but not written, so the row keeps "third".
  g_variables.SetString(SS + 42, nullptr, "x");
  EXPECT_EQ(g_runState.choiceRows[2], "third");
  // No kit is installed at this point, and the pad texts must then read as empty.
  EXPECT_EQ(g_variables.GetString(SS + 70), "");  // no pad
  EXPECT_EQ(g_variables.GetString(SS + 71), "");
  InstallHeadlessKit();
  // The pad is announced through the kit, and its name and its type then come back as two separate
  // texts.
  platform::TheKit().OnPadConnected(platform::PadType::Xbox360, "Arcade Stick");
  EXPECT_EQ(g_variables.GetString(SS + 70), "Arcade Stick") << "the device's name";
  EXPECT_EQ(g_variables.GetString(SS + 71), "XBOX_360") << "its type";
  EXPECT_EQ(g_variables.GetString(SS + 1), GetKeyConfigName(0, true));
}

}  // namespace
}  // namespace interpreter_testing
