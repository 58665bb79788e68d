// Start-up on built games: the command line, the runtime version, the data
// folder and its refusals, the start-mark guard of "Vizu.ini", and the
// screen geometry handed to the window.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "catalogue/message_catalog.h"
#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "platform/image/png_writer.h"
#include "builder/painter.h"
#include "demo_game.h"
#include "game_run_fixture.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "shell/game_database_seam.h"
#include "shell/window_caption.h"
#include "shell/frame_steps.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "temp_folder.h"
#include "test_fonts.h"

namespace {

using game_testing::GameRunTest;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TokenCase {
  std::string name;
  std::vector<std::string> tokens;
  bool testPlay;
  std::string dataFolder;
  bool debugWindow;
};

class CommandLine : public ::testing::TestWithParam<TokenCase> {};

TEST_P(CommandLine, Tokens) {
  const CommandLineTokens read = ReadCommandLineTokens(GetParam().tokens);
  EXPECT_EQ(read.testPlay, GetParam().testPlay);
  EXPECT_EQ(read.dataFolder, GetParam().dataFolder);
  EXPECT_EQ(read.useDebugWindow, GetParam().debugWindow);
}

std::vector<std::string> FortyFillersThen(const std::string& token) {
  std::vector<std::string> tokens(40, "x");
  tokens.push_back(token);
  return tokens;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLine,
    ::testing::Values(TokenCase{"Empty", {}, false, "", false},
                      TokenCase{"TestPlay", {"Test_Of_Main"}, true, "", false},
                      TokenCase{"DataFolder", {"-f", "MyData"}, false, "MyData/", false},
                      TokenCase{"DataFolderLast", {"Test_Of_Main", "-f"}, true, "/", false},
                      TokenCase{"DataFolderTokenNotExamined", {"-f", "Test_Of_Main"}, false, "Test_Of_Main/", false},
                      TokenCase{"StopsAtEmptyToken", {"", "Test_Of_Main"}, false, "", false},
                      TokenCase{"DebugWindow", {"Use_Debug_Window"}, false, "", true},
                      TokenCase{"BeyondTheFortieth", FortyFillersThen("Test_Of_Main"), false, "", false},
                      TokenCase{"LongDataFolderTakenWhole",
                                {"-f", std::string(200, 'd') + "/" + std::string(99, 'e')},
                                false,
                                std::string(200, 'd') + "/" + std::string(99, 'e') + "/",
                                false}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

TEST(RuntimeVersion, MajorTimesHundredAndMinorTenths) {
  EXPECT_EQ(RuntimeVersionOf("3.25.0"), 302);
  EXPECT_EQ(RuntimeVersionOf("0.1.0"), 0);
  EXPECT_EQ(RuntimeVersionOf("2.90"), 209);
  EXPECT_EQ(RuntimeVersionOf("garbage"), 0);
}

TEST_F(GameRunTest, DemoStartsRunsAndShutsDownWritingVizuIni) {
  EXPECT_EQ(Run(20), 0);
  EXPECT_EQ(runResult(), 0);
  EXPECT_EQ(window().PresentedFrames(), 20);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(g_runtimeVersion, 302);
  // The first drawn frame puts the title caption in the start-up gauge's place.
  EXPECT_EQ(window().Config().caption.rfind(g_vizuSettings.Text(TEXT_TITLE), 0), 0u) << window().Config().caption;
  EXPECT_NE(window().Config().caption.find("F8:"), std::string::npos);
  const std::string ini = ReadFile(game() / "Vizu.ini");
  EXPECT_NE(ini.find("Start=0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSkip=0\r\n"), std::string::npos);
}

TEST_F(GameRunTest, CaptionOfTheGameShowsTitleAndAddition) {
  EXPECT_EQ(Run(1), 0);
  const std::string caption = WindowCaptionText(-1);
  EXPECT_EQ(caption.rfind(std::string(DEMO_TITLE) + DEMO_TITLE_ADDITION, 0), 0u) << caption;
  EXPECT_EQ(caption.find("<SOFT>"), std::string::npos);
  // The start-up gauge's caption carries the software-mode mark when the
  // settings ask for software drawing.
  const std::string mark = GetCatalogText("【ソフトウェアモード】");
  const int32_t setting = g_softModeFlag;
  for (const auto& [flag, marked] : {std::pair{0, false}, std::pair{1, true}}) {
    g_softModeFlag = flag;
    EXPECT_EQ(WindowCaptionText(2).find(mark) != std::string::npos, marked) << "SoftModeFlag=" << flag;
  }
  g_softModeFlag = setting;
}

// The start-up gauge fills a cell a step: full at its last step (4), and
// a step past it or before the first fills no more and no less.
TEST(StartupGaugeTest, FillsACellAStepAndIsFullAtItsLastStep) {
  const std::string full = GetCatalogText("■ "), empty = GetCatalogText("□ ");
  const auto count = [](const std::string& text, const std::string& cell) {
    int32_t n = 0;
    for (size_t at = text.find(cell); at != std::string::npos; at = text.find(cell, at + cell.size())) ++n;
    return n;
  };
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 4}};
  for (const auto& [step, filled] : cases) {
    const std::string caption = WindowCaptionText(step);
    EXPECT_EQ(count(caption, full), filled) << "step " << step << ": " << caption;
    EXPECT_EQ(count(caption, empty), 4 - filled) << "step " << step << ": " << caption;
  }
}

// The refusal is printed on the terminal too, whatever shows the box (this
// backend's box prints nothing), with the catalogue's CR LF line ends as
// plain line breaks and each line with the program's prefix.
TEST_F(GameRunTest, MissingDataFolderIsRefusedNamingIt) {
  std::filesystem::remove_all(game() / "Data");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(5), 0);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(runResult(), -1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Error!");
  EXPECT_NE(boxes()[0].text.find(g_vizuFolder + "Data/"), std::string::npos) << boxes()[0].text;
  EXPECT_EQ(window().PresentedFrames(), 0);
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu_ErrorLog.txt")) << "a folder without game data gets no log";
  std::string box = boxes()[0].text;
  for (size_t at; (at = box.find("\r\n")) != std::string::npos;) box.replace(at, 2, "\nvizu: ");
  EXPECT_NE(printed.find("vizu: " + box + "\n"), std::string::npos) << printed;
}

// Without a window the box itself is printed on the terminal: the refusal
// is said there once.
TEST_F(GameRunTest, MissingDataFolderIsPrintedOnceWhenTheBoxIsPrinted) {
  std::filesystem::remove_all(game() / "Data");
  dialogs().SetEcho(&std::cerr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(5), 0);
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_EQ(boxes().size(), 1u);
  const std::string refusal = "could not be found, abort startup";
  const size_t first = printed.find(refusal);
  ASSERT_NE(first, std::string::npos) << printed;
  EXPECT_EQ(printed.find(refusal, first + 1), std::string::npos) << printed;
}

// An archive start-up cannot read: the box names it, and the same report is
// this run's error log (an earlier run's log is gone).
struct RefusedArchiveCase {
  const char* name;
  const char* archive;  // below the game folder; the loose data stays only beside a scanned one
  std::string bytes;
};
void PrintTo(const RefusedArchiveCase& c, std::ostream* out) { *out << c.name; }

// The first bytes of an archive: its mark, `version` and `variant`.
std::string ArchiveHead(uint16_t version, uint16_t variant) {
  std::string head(64, '\0');
  head[0] = 'D';
  head[1] = 'X';
  head[2] = static_cast<char>(version & 0xFF);
  head[3] = static_cast<char>(version >> 8);
  head[46] = static_cast<char>(variant & 0xFF);
  head[47] = static_cast<char>(variant >> 8);
  return head;
}

class RefusedArchives : public GameRunTest, public testing::WithParamInterface<RefusedArchiveCase> {};

TEST_P(RefusedArchives, AreShownNamedAndLogged) {
  const std::string archive = GetParam().archive;
  const bool scanned = archive.find('/') != std::string::npos;
  if (!scanned) std::filesystem::remove_all(game() / "Data");
  folder().Write(archive, GetParam().bytes);
  folder().Write("Vizu_ErrorLog.txt", "a report of an earlier run\r\n");
  EXPECT_EQ(Run(5), 0);
  EXPECT_EQ(runResult(), -1);
  ASSERT_EQ(boxes().size(), 1u);
  const std::string& shown = boxes()[0].text;
  EXPECT_NE(shown.find(archive), std::string::npos) << shown;
  const std::string log = ReadFile(game() / "Vizu_ErrorLog.txt");
  EXPECT_EQ(log.find("earlier run"), std::string::npos) << log;
  // Word for word what the box says, the archive's path whole.
  EXPECT_EQ(log, shown + "\r\n--------------------\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Archives, RefusedArchives,
    testing::Values(RefusedArchiveCase{"NoArchive", "Data.tesk", "this is no archive at all"},
                    RefusedArchiveCase{"Version7", "Data.tesk", ArchiveHead(7, 0)},
                    RefusedArchiveCase{"Version9", "Data.tesk", ArchiveHead(9, 0)},
                    RefusedArchiveCase{"Version65535", "Data.tesk", ArchiveHead(65535, 0)},
                    RefusedArchiveCase{"UnknownVariant", "Data.tesk", ArchiveHead(8, 77)},
                    RefusedArchiveCase{"ScannedOlderVersion", "Data/Map.tesk", ArchiveHead(7, 0)},
                    RefusedArchiveCase{"ScannedUnknownVariant", "Data/Map.tesk", ArchiveHead(8, 5)}),
    [](const testing::TestParamInfo<RefusedArchiveCase>& info) { return std::string(info.param.name); });

TEST_F(GameRunTest, DataFolderOptionReadsAnotherFolder) {
  std::filesystem::rename(game() / "Data", game() / "MyData");
  EXPECT_EQ(Run(3, {"-f", "MyData"}), 0);
  EXPECT_EQ(g_dataFolder, "MyData/");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(window().PresentedFrames(), 3);
}

// The data folder the user names is trusted where it lies, though the game's
// names are kept inside the game folder.
TEST_F(GameRunTest, DataFolderOptionMayNameAFolderOutsideTheGame) {
  testing_support::TempFolder elsewhere;
  std::filesystem::rename(game() / "Data", elsewhere.path() / "GameData");
  const std::string dataFolder = "../" + elsewhere.path().filename().string() + "/GameData";
  EXPECT_EQ(Run(3, {"-f", dataFolder}), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(runResult(), 0);
  EXPECT_EQ(window().PresentedFrames(), 3);
  EXPECT_EQ(g_vizuSettings.lastRead, BasicSettingsRead::Read);
}

TEST_F(GameRunTest, StartMarkLeftBehindForcesWindowModeAndIsCleared) {
  folder().Write("Vizu.ini", "[DEFAULT]\r\nStart=1\r\nWindowModeFlag=0\r\n");
  EXPECT_EQ(Run(2), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(window().Config().mode, platform::WindowMode::Windowed);
  const std::string ini = ReadFile(game() / "Vizu.ini");
  EXPECT_NE(ini.find("Start=0\r\n"), std::string::npos);
  EXPECT_NE(ini.find("WindowModeFlag=1\r\n"), std::string::npos) << ini;
}

TEST_F(GameRunTest, FullScreenSettingOpensFullScreen) {
  folder().Write("Vizu.ini", "[DEFAULT]\r\nStart=0\r\nWindowModeFlag=0\r\n");
  EXPECT_EQ(Run(2), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(window().Config().mode, platform::WindowMode::DesktopFullscreen);
}

struct GeometryCase {
  std::string name;
  int16_t width, height;
  uint8_t snap, tile, rate;
  int32_t screenWidth, screenHeight, scale, tileSize, multiplier;
};

class ScreenGeometryTest : public GameRunTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ScreenGeometryTest, IsHandedToTheWindow) {
  const GeometryCase& c = GetParam();
  VizuBasicSettings settings = DemoBasicSettings();
  settings.shortSettings[SHORT_SCREEN_WIDTH] = c.width;
  settings.shortSettings[SHORT_SCREEN_HEIGHT] = c.height;
  settings.byteSettings[BYTE_SCREEN_SIZE_MODE] = c.snap;
  settings.byteSettings[BYTE_TILE_SIZE] = c.tile;
  settings.byteSettings[BYTE_FRAME_RATE] = c.rate;
  WriteSettings(settings);
  // The town's tileset painted for the tile size, so the map draws without
  // reporting its sheets (a report's error box would be the last frame).
  auto writePng = [this](const std::string& name, const platform::FrameBuffer& image) {
    std::string error;
    const std::vector<uint8_t> bytes = platform::EncodePngBytes(image.View(), 1, error);
    folder().Write("Data/MapChip/" + name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  writePng("town.png", painter::NumberedChipSheet(c.tileSize, 24));
  writePng("lake.png", painter::AutotileSheet(c.tileSize, 3, 0));
  writePng("river.png", painter::AutotileSheet(c.tileSize, 3, 1));
  writePng("cliff.png", painter::AutotileSheet(c.tileSize, 1, 2));
  writePng("path.png", painter::AutotileSheet(c.tileSize, 1, 3));
  EXPECT_EQ(Run(2), 0);
  EXPECT_EQ(window().Config().gameWidth, c.screenWidth);
  EXPECT_EQ(window().Config().gameHeight, c.screenHeight);
  EXPECT_EQ(g_screenScale, c.scale);
  EXPECT_EQ(g_tileSize, c.tileSize);
  EXPECT_EQ(g_frameMultiplier, c.multiplier);
  EXPECT_EQ(window().LastFrame().width, c.screenWidth);
}

// Without the snap byte the basic settings make the screen 20 x 15 tiles of
// the file's tile byte; the screen geometry then keeps 32 for a tile size it
// does not know.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScreenGeometryTest,
    ::testing::Values(GeometryCase{"Plain", 640, 480, 0, 32, 60, 640, 480, 1, 32, 1},
                      GeometryCase{"DoubledSmallScreen", 320, 240, 0, 16, 60, 640, 480, 2, 16, 1},
                      GeometryCase{"SnappedToNearest", 1000, 700, 1, 48, 30, 960, 720, 1, 48, 2},
                      GeometryCase{"SnappedThenDoubled", 330, 245, 1, 40, 20, 640, 480, 2, 40, 3},
                      GeometryCase{"OddTileAndRate", 640, 480, 0, 24, 0, 480, 360, 1, 32, 60}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

}  // namespace

namespace {

TEST_F(GameRunTest, DemoDatabasesGiveTheStartPositionAndSoundLimits) {
  InstallDatabaseSeam(MakeGameDatabaseSeam());
  EXPECT_EQ(Run(3), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(g_map.mapId, 0);
  EXPECT_EQ(g_player.x, 20) << "X 10 of the start position, in half tiles";
  EXPECT_EQ(g_player.y, 14);
  // Two BGM and four SE entries, each with ten spare ones for sounds played by name.
  EXPECT_EQ(g_runState.soundIdLimits[SOUND_KIND_BGM], 2);
  EXPECT_EQ(g_runState.soundIdLimits[SOUND_KIND_SE], 4);
}

}  // namespace

namespace {

class MaximizeAtSecondFrame : public FrameSteps {
 public:
  void MainInterpreter() override {
    if (++frames_ == 2) platform::TheKit().window().Maximize();
  }

 private:
  int frames_ = 0;
};

TEST_F(GameRunTest, MaximisedWindowIsNoted) {
  InstallFrameSteps(std::make_unique<MaximizeAtSecondFrame>());
  EXPECT_EQ(Run(4), 0);
  EXPECT_EQ(g_windowMaximized, 1);
}

}  // namespace

namespace {

// Notes whether the private font's family is found while the game runs.
class FontWatchingSteps : public FrameSteps {
 public:
  explicit FontWatchingSteps(bool& found) : found_(found) {}
  void MainInterpreter() override {
    found_ = platform::TheKit().fonts().IsFaceInstalled(testing_support::kPrivateFamily);
  }

 private:
  bool& found_;
};

using game_testing::GameRunTest;

TEST_F(GameRunTest, PrivateFontsOfTheGameAreRegisteredWhileItRunsAndRemovedAtShutdown) {
  const std::vector<uint8_t> font = testing_support::PrivateFontBytes();
  folder().Write("GameFont.ttf", std::string_view(reinterpret_cast<const char*>(font.data()), font.size()));
  folder().Write("Old.fnt", "not a font this system reads");
  bool foundWhileRunning = false;
  InstallFrameSteps(std::make_unique<FontWatchingSteps>(foundWhileRunning));
  EXPECT_EQ(Run(3), 0);
  EXPECT_TRUE(foundWhileRunning);
  EXPECT_FALSE(platform::TheKit().fonts().IsFaceInstalled(testing_support::kPrivateFamily));
  EXPECT_TRUE(g_addedFontFiles.empty());
}

}  // namespace

namespace {

// Notes the hat's trust flag and the direction in one frame (0: the first).
class HatWatchingSteps : public FrameSteps {
 public:
  HatWatchingSteps(int frame, int& trusted, int& direction) : frame_(frame), trusted_(trusted), direction_(direction) {}
  void MainInterpreter() override {
    if (frames_++ != frame_) return;
    trusted_ = g_input.hatTrusted;
    direction_ = g_input.dir8;
  }

 private:
  int frame_;
  int& trusted_;
  int& direction_;
  int frames_ = 0;
};

struct HatCase {
  std::string name;
  std::string input;
  int frame;
  int trusted;
  int direction;
};

class HatAtTheStart : public game_testing::GameRunTest, public ::testing::WithParamInterface<HatCase> {};

TEST_P(HatAtTheStart, AHatHeldBeforeTheFirstPollIsNotTrusted) {
  int trusted = -1, direction = -1;
  InstallFrameSteps(std::make_unique<HatWatchingSteps>(GetParam().frame, trusted, direction));
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript(GetParam().input, script, error)) << error;
  window().SetInputScript(std::move(script));
  EXPECT_EQ(Run(4), 0);
  EXPECT_EQ(trusted, GetParam().trusted);
  EXPECT_EQ(direction, GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(
    Pads, HatAtTheStart,
    ::testing::Values(HatCase{"NoPad", "", 0, 1, 0},
                      HatCase{"CentredHat", "0 pad connect XBOX_360\n", 0, 1, 0},
                      HatCase{"HeldHat", "0 pad connect XBOX_360\n0 pad down DpadUp\n", 0, 0, 0},
                      HatCase{"HeldHatStillIgnored", "0 pad connect XBOX_360\n0 pad down DpadUp\n", 2, 0, 0},
                      HatCase{"HatPressedLater", "0 pad connect XBOX_360\n1 pad down DpadUp\n", 2, 1, 8}),
    [](const ::testing::TestParamInfo<HatCase>& info) { return info.param.name; });


// A damaged "Vizu.dat" is reported once, by the name of the file that was
// read and as damaged, never as a missing copy in the game folder; the game
// then plays on the defaults.
struct DamagedSettingsCase {
  const char* name;
  std::string bytes;  // empty: the file is emptied; else replaces it
  size_t keep;        // > 0: the file is cut to this many bytes
};
void PrintTo(const DamagedSettingsCase& c, std::ostream* out) { *out << c.name; }

class DamagedBasicSettings : public GameRunTest, public testing::WithParamInterface<DamagedSettingsCase> {};

TEST_P(DamagedBasicSettings, AreReportedByTheirOwnNameAsDamaged) {
  const std::filesystem::path file = game() / "Data/BasicData/Vizu.dat";
  std::string bytes = GetParam().keep > 0 ? ReadFile(file).substr(0, GetParam().keep) : GetParam().bytes;
  folder().Write("Data/BasicData/Vizu.dat", bytes);
  EXPECT_EQ(Run(3), 1) << "a run that started on a damaged file ends as failed";
  ASSERT_EQ(boxes().size(), 1u) << boxes().back().text;
  EXPECT_NE(boxes()[0].text.find("Data/BasicData/Vizu.dat"), std::string::npos) << boxes()[0].text;
  const std::string damaged =
      GetCatalogText("基本情報データ Vizu.dat が破損しているか、この実行ファイルが古くて読み込めません");
  EXPECT_EQ(boxes()[0].text.rfind(damaged, 0), 0u) << boxes()[0].text;
  EXPECT_EQ(window().PresentedFrames(), 3);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedBasicSettings,
                         testing::Values(DamagedSettingsCase{"Truncated", "", 40}, DamagedSettingsCase{"Empty", "", 0},
                                         DamagedSettingsCase{"Random", std::string(300, '\x5A') + "\x01\x02", 0}),
                         [](const testing::TestParamInfo<DamagedSettingsCase>& info) {
                           return std::string(info.param.name);
                         });

// The runtime's own messages follow the system's language, whatever the
// game's basic settings ask for, unless that language is Japanese; the plain
// C locale counts as English. A "Vizu.ini" that cannot be written (here a
// folder stands in its place) is reported once a start.
struct LocaleCase {
  const char* name;
  const char* locale;
  int32_t language;
};
void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class StartupLanguage : public GameRunTest, public testing::WithParamInterface<LocaleCase> {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (const char* value = std::getenv(variable)) saved_.emplace_back(variable, value);
      unsetenv(variable);
    }
  }
  void TearDown() override {
    unsetenv("LC_ALL");
    for (const auto& [variable, value] : saved_) setenv(variable.c_str(), value.c_str(), 1);
    SetSystemLanguage(LANGUAGE_ENGLISH);
    GameRunTest::TearDown();
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(StartupLanguage, MessagesFollowTheSystemAndVizuIniIsReportedOnce) {
  setenv("LC_ALL", GetParam().locale, 1);
  VizuBasicSettings settings = DemoBasicSettings();
  settings.byteSettings[BYTE_MESSAGE_LANGUAGE] = 0;  // the game asks for Japanese
  WriteSettings(settings);
  std::filesystem::create_directory(game() / "Vizu.ini");
  EXPECT_EQ(Run(3), 0);
  EXPECT_EQ(g_systemLanguage, GetParam().language);
  ASSERT_EQ(boxes().size(), 1u) << "one start, one report of the unwritable Vizu.ini";
  SetSystemLanguage(GetParam().language);
  EXPECT_EQ(boxes()[0].text, GetCatalogText("Vizu.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"));
}

INSTANTIATE_TEST_SUITE_P(Locales, StartupLanguage,
                         testing::Values(LocaleCase{"PlainC", "C.UTF-8", LANGUAGE_ENGLISH},
                                         LocaleCase{"English", "en_US.UTF-8", LANGUAGE_ENGLISH},
                                         LocaleCase{"French", "fr_FR.UTF-8", LANGUAGE_ENGLISH},
                                         LocaleCase{"Japanese", "ja_JP.UTF-8", LANGUAGE_JAPANESE}),
                         [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

}  // namespace
