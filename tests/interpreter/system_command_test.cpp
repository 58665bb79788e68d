// The system-operations command: the map-setting table, file copies and
// folders kept inside the game folder, the screen saved as a JPEG picture,
// the restart asked of the program, and the operations that do nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "builder/event_script_system.h"
#include "catalogue/message_catalog.h"
#include "interpreter_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "recording_services.h"
#include "recording_system_services.h"
#include "runtime/char_code_types.h"
#include "runtime/safe_path.h"
#include "runtime/text_conversion.h"
#include "state/system_state.h"
#include "swap_scene.h"
#include "temp_folder.h"


namespace interpreter_testing {
namespace {

namespace fs = std::filesystem;

// Takes the refusal text from the message catalogue and converts it from UTF-8 to the game
// locale's encoding, the form in which the tests count it in the error log.
std::string FolderMessage() {
  return Utf8ToAnsi(GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
                    GameLocaleName());
}

class SystemCommandTest : public InterpreterTest {
 protected:
  // The map-setting table and the refresh flag are globals, so they are cleared here or the next
  // test would start with this one's entries. Some tests install a kit and others don't, hence the
  // check before removing it. The base fixture is torn down last.
  void TearDown() override {
    g_system.mapSettings = MapSettingTable{};
    g_runState.tilesetRefresh = 0;
    if (platform::HasKit()) platform::RemoveKit();
    InterpreterTest::TearDown();
  }
  // Builds a script holding a single system operation and executes one step of it, so whatever a
  // test finds afterwards in the folder, the log or the globals comes from that one command.
  void RunOperation(int32_t operation, const std::string& text) {
    EventScript script;
    SystemOperation(script, operation, text);
    Vizu_Interpreter& run = Run(script.Build(), 2, 5);
    Step(run);
  }
  fs::path Game() const { return folder_.path(); }
  // Makes the parent folders first, so a test can name "Data/a.txt" in an empty game folder. An
  // existing file is truncated, and binary mode keeps the bytes exact.
  static void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, the same as an empty file. A test that must tell the
  // two apart has to ask fs::exists as well.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  RecordedServices services_;
  RecordedSystemServices system_;
};

// --- The map-setting table.

TEST_F(SystemCommandTest, MapSettingStoresAtNPlusOneAndGrowsTheLists) {
  // With N = 3 the entry goes to index 3 + 1 = 4, so each list must grow to 5 entries. The rest
  // reads as offsets 4 and 5, then frames 0 and wait 7 after the slash.
  RunOperation(SYSTEM_MAP_SETTING, "water=>3,4,5/0,7");
  const MapSettingTable& table = g_system.mapSettings;
  // The assertion ends the test if the list is too short, because the checks below index entry 4
  // directly.
  ASSERT_EQ(table.names.size(), 5u);
  for (const auto* list : {&table.offsetX, &table.offsetY, &table.frames, &table.waits}) EXPECT_EQ(list->size(), 5u);
  EXPECT_EQ(table.names[4], "water");
  EXPECT_EQ(table.offsetX[4], 4);
  EXPECT_EQ(table.offsetY[4], 5);
  EXPECT_EQ(table.frames[4], 1) << "c = 0 is stored as 1";
  EXPECT_EQ(table.waits[4], 7);
  EXPECT_EQ(table.frames[1], 1) << "grown entries hold at least 1 too";
  EXPECT_EQ(g_runState.tilesetRefresh, 1);

  // A lower entry fits: nothing grows.
  g_runState.tilesetRefresh = 0;
  // N = 1 lands on index 2, inside the five entries already there. The offset -2 is kept as
  // written while the wait of -5 is raised to 1: the lower limit applies to waits and frames, not
  // to offsets.
  RunOperation(SYSTEM_MAP_SETTING, "lava=>1,-2,3/4,-5");
  EXPECT_EQ(table.names.size(), 5u);
  EXPECT_EQ(table.names[2], "lava");
  EXPECT_EQ(table.offsetX[2], -2);
  EXPECT_EQ(table.waits[2], 1);
  EXPECT_EQ(g_runState.tilesetRefresh, 1);
  EXPECT_EQ(table.names[4], "water");
}

TEST_F(SystemCommandTest, MapSettingWithNAtMostZeroOrHugeStoresNothing) {
  // Zero, a negative number, no number at all and a number that would need lists of two billion
  // entries are each ignored. They neither ask for a tileset refresh nor write to the log.
  for (const std::string text : {"a=>0,1,1/1,1", "a=>-5,1,1/1,1", "a=>", "a=>2000000000,1,1/1,1"}) {
    RunOperation(SYSTEM_MAP_SETTING, text);
    EXPECT_TRUE(g_system.mapSettings.names.empty()) << text;
  }
  EXPECT_EQ(g_runState.tilesetRefresh, 0);
  EXPECT_TRUE(g_errorLogText.empty());
}

TEST_F(SystemCommandTest, MapSettingResetEmptiesTheTableAndAMissingArrowIsReported) {
  // N = 2 is stored at index 3, which makes four entries, so the reset below has something to
  // empty.
  RunOperation(SYSTEM_MAP_SETTING, "a=>2,1,1/1,1");
  ASSERT_EQ(g_system.mapSettings.names.size(), 4u);
  // The recording services now answer an expansion with RESET, so the command can see that word
  // only if it expands the text before comparing it.
  services_.ExpandTo("RESET");
  RunOperation(SYSTEM_MAP_SETTING, "\\s[0]");  // the text is expanded first
  EXPECT_TRUE(g_system.mapSettings.names.empty());
  EXPECT_TRUE(g_system.mapSettings.waits.empty());

  // The expanded text has "->" where "=>" is expected. The command logs the error and adds no
  // entry to the table emptied above.
  services_.ExpandTo("a->2,1,1/1,1");
  RunOperation(SYSTEM_MAP_SETTING, "x");
  EXPECT_EQ(LogCount("[MapSetting Error] Not found \"=>\""), 1);
  EXPECT_TRUE(g_system.mapSettings.names.empty());
}

// --- Copies.

TEST_F(SystemCommandTest, CopyInsideTheFolderReplacesTheDestination) {
  Write(Game() / "Data/a.txt", "new bytes");
  Write(Game() / "Save/b.txt", "old");
  RunOperation(SYSTEM_COPY_FILE, "Data/a.txt>>Save/b.txt");
  EXPECT_EQ(Read(Game() / "Save/b.txt"), "new bytes");
  EXPECT_EQ(Read(Game() / "Data/a.txt"), "new bytes");
  // No temporary file may stay beside the destination once the copy has succeeded.
  EXPECT_EQ(testing_support::TemporariesIn(Game() / "Save"), 0);
  // Backslashes separate too.
  RunOperation(SYSTEM_COPY_FILE, "Data\\a.txt>>Save\\c.txt");
  EXPECT_EQ(Read(Game() / "Save/c.txt"), "new bytes");
  EXPECT_TRUE(g_errorLogText.empty());
}

TEST_F(SystemCommandTest, AFileOfManyPiecesIsCopiedWhole) {
  // The odd length can't be a multiple of any even piece size, so such a copy ends with a partly
  // filled piece.
  std::string bytes(300'001, '\0');
  // The product i * 7 alone would repeat every 256 bytes, and a piece written twice or out of
  // order could go unnoticed. Adding i / 251 shifts the pattern along the file: byte 251 is 1757 +
  // 1 = 1758, stored as 222.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  Write(Game() / "big.bin", bytes);
  RunOperation(SYSTEM_COPY_FILE, "big.bin>>copy.bin");
  const std::string copied = Read(Game() / "copy.bin");
  EXPECT_EQ(copied.size(), bytes.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 300,001-byte strings, which
  // EXPECT_EQ would do.
  EXPECT_TRUE(copied == bytes);
}

// A copy hears the window's close between its pieces: with the window
// closing it stops, and the file copied to stays as it was.
TEST_F(SystemCommandTest, ACopyStopsWhenTheWindowCloses) {
  // The close request reaches the copy through the kit, so this test needs one installed; TearDown
  // removes it.
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  Write(Game() / "big.bin", std::string(300'001, 'x'));
  Write(Game() / "copy.bin", "old");
  // The request is made before the copy starts, so the result doesn't depend on timing between
  // threads.
  platform::TheKit().OnWindowNotice(platform::WindowNotice::CloseRequested);
  RunOperation(SYSTEM_COPY_FILE, "big.bin>>copy.bin");
  // The old bytes must survive and no half-written temporary may remain, so giving up has to
  // happen before the destination is replaced.
  EXPECT_EQ(Read(Game() / "copy.bin"), "old");
  EXPECT_EQ(testing_support::TemporariesIn(Game()), 0);
}

TEST_F(SystemCommandTest, ACopyOntoItselfKeepsTheFile) {
  Write(Game() / "a.txt", "kept");
  // Source and destination are the same file here, so emptying or deleting the destination before
  // the source has been read would lose the contents.
  RunOperation(SYSTEM_COPY_FILE, "a.txt>>a.txt");
  EXPECT_EQ(Read(Game() / "a.txt"), "kept");
}

TEST_F(SystemCommandTest, AMissingSourceStillDeletesTheDestination) {
  Write(Game() / "flag.txt", "set");
  // The deleted destination is the only trace of the failed copy, as the log stays empty.
  RunOperation(SYSTEM_COPY_FILE, "nothing.txt>>flag.txt");
  EXPECT_FALSE(fs::exists(Game() / "flag.txt"));
  EXPECT_TRUE(g_errorLogText.empty());
}

// Only a regular file is copied. A named pipe or a folder as the source
// fails as a missing one does: the destination is deleted, never left stale
// nor written empty. The copy must open the pipe without blocking; should it
// block, the guard's writer comes and goes after a while and lets it through.
TEST_F(SystemCommandTest, ASourceThatIsNoRegularFileLeavesNoDestination) {
  const fs::path pipe = Game() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(Game() / "Folder");
  // The jthread asks its loop to stop and joins it when the test's scope ends, before the fixture
  // takes the folder down. It sleeps in steps of 20 ms so that the join is short.
  const std::jthread guard([&pipe](std::stop_token stop) {
    for (int waited = 0; !stop.stop_requested(); ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // The first 25 rounds only wait, which gives the copies about half a second to finish
      // without any help.
      if (waited < 25) continue;
      // Opening a pipe for writing with O_NONBLOCK fails while nobody has it open for reading, so
      // this succeeds only when a reader is there. Closing the descriptor at once gives that
      // reader an end of file instead of data.
      if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) ::close(fd);
    }
  });
  for (const std::string source : {"pipe", "Folder"}) {
    // Each source is tried without a destination and then over an existing one. The first case
    // catches an empty file being created, the second an old file being left behind.
    for (const bool stale : {false, true}) {
      if (stale) Write(Game() / "copy.txt", "stale");
      RunOperation(SYSTEM_COPY_FILE, source + ">>copy.txt");
      EXPECT_FALSE(fs::exists(Game() / "copy.txt")) << source << (stale ? " over a stale copy" : "");
    }
  }
}

TEST_F(SystemCommandTest, CopyWithoutArrowsIsReported) {
  Write(Game() / "a.txt", "x");
  RunOperation(SYSTEM_COPY_FILE, "a.txt b.txt");
  EXPECT_EQ(LogCount("[Copy Error] Not found \">>\""), 1);
  EXPECT_FALSE(fs::exists(Game() / "b.txt"));
}

TEST_F(SystemCommandTest, CopiesLeavingTheFolderAreRefused) {
  // Beside the game folder: what a game must neither read nor write.
  const fs::path outside = Game().parent_path() / (Game().filename().string() + "-outside");
  Write(outside / "secret.txt", "user's file");
  Write(Game() / "inside.txt", "game's file");
  // A path through this link looks like an inside path when judged by its text alone, so the rows
  // that start with "out/" need the link itself to be noticed.
  fs::create_directory_symlink(outside, Game() / "out");
  const std::string up = "../" + outside.filename().string();
  // One copy to try, and the path that the log must name as refused. That is the source or the
  // destination, whichever leaves the folder.
  struct Row {
    std::string text, refusedPath;
  };
  // The rows leave the folder by "..", by the link and by an absolute path, with the offending
  // side as source or destination. The last row would stay inside, but "./" is refused too, as the
  // message says.
  const std::vector<Row> rows = {
      {up + "/secret.txt>>stolen.txt", up + "/secret.txt"},
      {"inside.txt>>" + up + "/dropped.txt", up + "/dropped.txt"},
      {"out/secret.txt>>stolen.txt", "out/secret.txt"},
      {"inside.txt>>out/dropped.txt", "out/dropped.txt"},
      {"inside.txt>>" + outside.string() + "/dropped.txt", outside.string() + "/dropped.txt"},
      {"inside.txt>>./x.txt", "./x.txt"},
  };
  for (const Row& row : rows) {
    // The log is cleared for each row, so a count of 1 belongs to that row alone.
    g_errorLogText.clear();
    RunOperation(SYSTEM_COPY_FILE, row.text);
    EXPECT_EQ(LogCount(FolderMessage()), 1) << row.text;
    EXPECT_EQ(LogCount(row.refusedPath), 1) << row.text;
  }
  EXPECT_FALSE(fs::exists(Game() / "stolen.txt"));
  EXPECT_FALSE(fs::exists(outside / "dropped.txt"));
  EXPECT_EQ(Read(outside / "secret.txt"), "user's file");
  EXPECT_EQ(Read(Game() / "inside.txt"), "game's file");
  // This folder lies beside the game folder and not in it, so the test removes it itself.
  fs::remove_all(outside);
}

TEST_F(SystemCommandTest, ALinkInsideTheFolderIsReplacedNotWrittenThrough) {
  Write(Game() / "a.txt", "copied");
  Write(Game() / "target.txt", "kept");
  fs::create_symlink(Game() / "target.txt", Game() / "link.txt");
  // The copy has to replace the link's own entry in the folder. Writing through the link would
  // change target.txt, and a link could just as well lead out of the game folder.
  RunOperation(SYSTEM_COPY_FILE, "a.txt>>link.txt");
  EXPECT_FALSE(fs::is_symlink(Game() / "link.txt"));
  EXPECT_EQ(Read(Game() / "link.txt"), "copied");
  EXPECT_EQ(Read(Game() / "target.txt"), "kept");
}

// --- Another process swaps a folder of the game for a link while a command
// walks its path: whichever step the swap lands on, nothing outside the game
// folder is read, created, replaced or removed.

struct SwappedCommand {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // differ between rows.
  const char* name;
  int32_t operation;
  const char* text;
};

// GoogleTest finds this function by the argument's type and prints the name instead of the
// struct's raw bytes. It must stay in the same namespace as the struct.
void PrintTo(const SwappedCommand& command, std::ostream* out) { *out << command.name; }

// The rows cover the different things a command does at the end of a path: read a source, replace
// a file, delete one and create a folder. The third row gets to the deletion because its source
// doesn't exist.
const SwappedCommand kSwappedCommands[] = {
    {"CopyOutOfASubfolder", SYSTEM_COPY_FILE, "Data/Pic/x.png>>Data/copy.png"},
    {"CopyIntoASubfolder", SYSTEM_COPY_FILE, "Data/Other/y.png>>Data/Pic/x.png"},
    {"CopyOfAMissingFileRemoves", SYSTEM_COPY_FILE, "Data/none.png>>Data/Pic/x.png"},
    {"CreateFolder", SYSTEM_CREATE_FOLDER, "Data/Pic/Made"},
};

// Adds parameters to the existing fixture through WithParamInterface. Each test gets one command,
// one kind of swap and one way of walking links.
class SwappedCommandTest
    : public SystemCommandTest,
      public ::testing::WithParamInterface<std::tuple<SwappedCommand, testing_support::FolderSwap, platform::LinkWalk>> {
 protected:
  // Resets the walk again in case the test left its callback early, since the hook belongs to a
  // scene that no longer exists by now.
  void TearDown() override {
    ResetGamePathWalk();
    SystemCommandTest::TearDown();
  }
};

TEST_P(SwappedCommandTest, NothingOutsideIsTouched) {
  const auto& param = GetParam();
  const auto& command = std::get<0>(param);
  const auto& swap = std::get<1>(param);
  const auto& walk = std::get<2>(param);
  // The callback points the global game folder at each scene, so the fixture's own folder is kept
  // here and put back at the end for the teardown.
  const std::string gameFolder = g_vizuFolder;
  testing_support::ExpectOutsideUntouchedAtEachStep(
      swap, walk, [this, &command, walk](testing_support::SwapScene& scene) {
        g_vizuFolder = scene.Game().string() + "/";
        // The hook is set just before the command and taken away right after it, so the swap can
        // strike only while the command itself walks a path.
        SetGamePathWalk(walk, scene.Hook());
        RunOperation(command.operation, command.text);
        ResetGamePathWalk();
        // What a copy out of a subfolder brought in is the game's file or
        // one a link inside leads to, never the outside one.
        EXPECT_NE(Read(scene.Game() / "Data/copy.png"), "secret");
      });
  g_vizuFolder = gameFolder;
}

// Every command is combined with every swap and with both ways of walking links, so adding one row
// to the table adds two tests for each swap.
INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedCommandTest,
    ::testing::Combine(::testing::ValuesIn(kSwappedCommands), ::testing::ValuesIn(testing_support::FolderSwaps()),
                       ::testing::Values(platform::LinkWalk::Kernel, platform::LinkWalk::Names)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == platform::LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

// --- Folders.

TEST_F(SystemCommandTest, CreateFolderMakesOneFolderFromTheTextAsWritten) {
  RunOperation(SYSTEM_CREATE_FOLDER, "Photos");
  EXPECT_TRUE(fs::is_directory(Game() / "Photos"));
  RunOperation(SYSTEM_CREATE_FOLDER, "Photos");  // already there: nothing to say
  // Only the last folder of a path is made. "Deep" doesn't exist, so nothing is created, and this
  // isn't logged either.
  RunOperation(SYSTEM_CREATE_FOLDER, "Deep/Deeper");
  EXPECT_FALSE(fs::exists(Game() / "Deep"));
  EXPECT_TRUE(g_errorLogText.empty());
  EXPECT_TRUE(services_.expansions.empty()) << "the folder's text is not expanded";

  RunOperation(SYSTEM_CREATE_FOLDER, "../Escaped");
  EXPECT_EQ(LogCount(FolderMessage()), 1);
  EXPECT_FALSE(fs::exists(Game().parent_path() / "Escaped"));
}

// --- The screen as a JPEG picture.

std::string Identify(const fs::path& file) {
  // Asks ImageMagick for the JPEG quality, the sampling factors and the size. Error output is
  // merged in, so a missing tool or an unreadable picture shows up in the failed comparison.
  const std::string command = "identify -format '%Q %[jpeg:sampling-factor] %wx%h' '" + file.string() + "' 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  return output;
}

TEST_F(SystemCommandTest, SaveScreenWritesTheScreenAsAJpegPicture) {
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  platform::Renderer& renderer = platform::TheKit().renderer();
  ASSERT_TRUE(renderer.SetScreenSize(g_screenWidth, g_screenHeight));
  renderer.DrawBox(0, 0, 320, 240, 0xFFFF0000u, true);
  fs::create_directory(Game() / "Photos");
  // Unlike the folder command, this one expands its text, and the expanded name is the one the
  // file must have.
  services_.ExpandTo("Photos/meadow.jpg");
  RunOperation(SYSTEM_SAVE_SCREEN_JPEG, "Photos/\\s[0]");
  ASSERT_TRUE(fs::exists(Game() / "Photos/meadow.jpg"));
  // Expects quality 95 and colour stored at half the horizontal resolution (4:2:2), at the full
  // screen size.
  EXPECT_EQ(Identify(Game() / "Photos/meadow.jpg"), "95 2x1,1x1,1x1 640x480");

  // The refused path appears only after expansion, so the folder check must look at the expanded
  // text.
  services_.ExpandTo("../meadow.jpg");
  RunOperation(SYSTEM_SAVE_SCREEN_JPEG, "x");
  EXPECT_EQ(LogCount(FolderMessage()), 1);
  EXPECT_FALSE(fs::exists(Game().parent_path() / "meadow.jpg"));
}

// --- The program.

TEST_F(SystemCommandTest, RestartClosesTheDebugWindowThenAsksTheProgram) {
  RunOperation(SYSTEM_RESTART, "");
  // Comparing the whole list checks the order and also that nothing else was called.
  EXPECT_EQ(system_.programCalls, (std::vector<std::string>{"CloseDebugWindow", "Restart"}));
}

TEST_F(SystemCommandTest, OtherOperationsDoNothing) {
  Write(Game() / "a.txt", "x");
  // Each number runs once with a text that fits a copy and once with one that fits a new folder.
  // If a number fell through to either operation, b.txt or Photos would appear.
  for (int32_t operation : {19, 0, 15, 21, -1, 10001}) {
    RunOperation(operation, "a.txt>>b.txt");
    RunOperation(operation, "Photos");
  }
  EXPECT_TRUE(system_.programCalls.empty());
  EXPECT_FALSE(fs::exists(Game() / "b.txt"));
  EXPECT_FALSE(fs::exists(Game() / "Photos"));
  EXPECT_TRUE(g_errorLogText.empty());
}

}  // namespace
}  // namespace interpreter_testing
