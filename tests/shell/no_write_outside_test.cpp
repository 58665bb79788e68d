// Every writer of the program against links planted in the game folder: at
// the file it writes, at every temporary name it may use, and at its
// folder. Nothing outside the game folder may change; a writer that writes
// does so into the game folder itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/archive/installation_file.h"
#include "interpreter/game_file_copy.h"
#include "interpreter/string_command_parts.h"
#include "net/download_files.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/files/game_files.h"
#include "platform/files/held_game_folder.h"
#include "platform/files/whole_file_writer.h"
#include "platform/handles/handle_registry.h"
#include "platform/image/jpeg_writer.h"
#include "platform/image/png_writer.h"
#include "platform/kit.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "runtime/program_folder.h"
#include "runtime/text_file.h"
#include "runtime/vizu_ini.h"
#include "save/save_files.h"
#include "shell/tools/screenshot.h"
#include "state/startup_globals.h"
#include "folder_fingerprint.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

uint32_t g_pixels[4 * 4] = {};

platform::FrameView SmallImage() {
  std::fill(std::begin(g_pixels), std::end(g_pixels), 0xFF336699u);
  platform::FrameView view;
  view.pixels = g_pixels;
  view.width = view.height = view.stridePixels = 4;
  return view;
}

// One writer: the file it writes (relative to the game folder) and how to
// make it write.
struct Writer {
  const char* name;
  const char* target;
  // The writer checks its folder: a link there is refused. False for the
  // writers whose folder is the game folder itself (a link cannot stand
  // there) and for the plain writers, whose callers check.
  bool checksFolder;
  // Whether it writes through a temporary (the error log appends).
  bool usesTemporary;
  std::function<void(const fs::path& game)> write;
};

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"SettingsFile", "Vizu.ini", false, true, [](const fs::path&) { WriteVizuIni(0, 0); }},
      {"DebugLog", "DebugLog.txt", false, true, [](const fs::path&) { WriteTextFile("the log", "DebugLog.txt"); }},
      {"ErrorLog", "Vizu_ErrorLog.txt", false, false, [](const fs::path&) { AppendErrorLog("an error"); }},
      {"Save", "Save/SaveData01.sav", true, true,
       [](const fs::path& game) { WriteSaveFileBytes((game / "Save/SaveData01.sav").string(), {1, 2, 3}); }},
      {"StringCommandWrite", "Journal/page.txt", true, true,
       [](const fs::path&) { string_command::WriteTextFile("Journal/page.txt", "typed by the player", std::nullopt); }},
      {"SystemCommandCopy", "Copies/copy.txt", true, true,
       [](const fs::path&) { CopyGameFile("source.txt>>Copies/copy.txt"); }},
      {"Download", "Downloads/file.bin", true, true,
       [](const fs::path& game) {
         // As a download does: the body streams into "<name>_tmp" in the
         // game folder, which is then moved onto the destination.
         const std::string folder = game.string() + "/";
         TemporaryFile temp = CreateTemporaryFile(folder, folder + "file.bin_tmp");
         if (temp.fd < 0 || !WriteAndClose(temp.fd, "downloaded")) return;
         if (const auto place = PrepareDestination(folder, "Downloads/file.bin", "file.bin"))
           MoveTemporaryFileTo(temp, *place);
       }},
      {"InstallationFile", "Data/VizuFile.data", false, true,
       [](const fs::path& game) {
         platform::HandleRegistry handles;
         platform::GameFiles files(game, handles);
         archive::LoadInstallationFile(files, {game, "Data/"}, "text");
       }},
      {"Png", "Shots/shot.png", false, true,
       [](const fs::path& game) {
         std::string error;
         platform::SavePng(SmallImage(), game / "Shots/shot.png", 6, error);
       }},
      {"Jpeg", "Photos/photo.jpg", false, true,
       [](const fs::path& game) {
         std::string error;
         platform::SaveJpeg(SmallImage(), game / "Photos/photo.jpg", 90, error, platform::JpegChroma::Half2x1);
       }},
      {"Screenshot", "ScreenShot_x.png", false, true,
       [](const fs::path& game) { SaveScreenshot(game, "ScreenShot_x.png"); }},
  };
  return writers;
}

enum class Planted { AtTarget, AtTemporaries, AtFolder };

struct Case {
  size_t writer;
  Planted planted;
};

std::string NameOf(const Case& c) {
  const char* where[] = {"LinkAtTarget", "LinksAtTemporaries", "LinkAtFolder"};
  return std::string(Writers()[c.writer].name) + "_" + where[static_cast<int>(c.planted)];
}

void PrintTo(const Case& c, std::ostream* out) { *out << NameOf(c); }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return NameOf(info.param); }

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (size_t i = 0; i < Writers().size(); ++i) {
    cases.push_back({i, Planted::AtTarget});
    if (Writers()[i].usesTemporary) cases.push_back({i, Planted::AtTemporaries});
    if (Writers()[i].checksFolder) cases.push_back({i, Planted::AtFolder});
  }
  return cases;
}

class NoWriteOutsideTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fs::create_directories(game_ / "Data");
    fs::create_directories(outside_);
    fs::create_directories(outside_ / "folder");
    std::ofstream(outside_ / "victim") << "the user's file";
    std::ofstream(outside_ / "folder/kept") << "another file of the user's";
    std::ofstream(game_ / "source.txt") << "copied";
    g_vizuFolder = game_.string() + "/";
    SetProgramFolder(g_vizuFolder);
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().renderer().SetScreenSize(4, 4);
    g_screenWidth = 4;
    g_screenHeight = 4;
  }
  void TearDown() override {
    platform::RemoveKit();
    g_vizuFolder.clear();
    SetProgramFolder("");
  }

  // Links at the names the next writes may give their temporaries, and at
  // the target's name with ".writing".
  void PlantAtTemporaries(const fs::path& target) {
    const std::string name = target.filename().string();
    fs::create_directories(target.parent_path());
    fs::create_symlink(outside_ / "victim", fs::path(target.string() + ".writing"));
    // The name a download streams its body into, in the game folder.
    fs::create_symlink(outside_ / "victim", game_ / (name + "_tmp"));
    const unsigned next = platform::NextWholeFileTemporaryNumber();
    for (unsigned n = next; n < next + 8; ++n)
      fs::create_symlink(outside_ / "victim", target.parent_path() / platform::WholeFileTemporaryName(
                                                                           name, ::getpid(), platform::WholeFileRunMark(), n));
  }

  testing_support::TempFolder root_;
  fs::path game_ = root_.path() / "game";
  fs::path outside_ = root_.path() / "outside";
};

TEST_P(NoWriteOutsideTest, NothingOutsideTheGameFolderChanges) {
  const Writer& writer = Writers()[GetParam().writer];
  const fs::path target = game_ / writer.target;
  switch (GetParam().planted) {
    case Planted::AtTarget:
      fs::create_directories(target.parent_path());
      fs::create_symlink(outside_ / "victim", target);
      break;
    case Planted::AtTemporaries:
      PlantAtTemporaries(target);
      break;
    case Planted::AtFolder:
      fs::create_directory_symlink(outside_ / "folder", target.parent_path());
      break;
  }
  const std::string before = testing_support::FolderFingerprint(outside_);

  writer.write(game_);

  EXPECT_EQ(testing_support::FolderFingerprint(outside_), before);
  if (GetParam().planted == Planted::AtTemporaries) {
    // The write went through under a name of its own, into the game folder.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << target;
    // A link beside the target, not a name any write uses, is left alone.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target.string() + ".writing")));
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, NoWriteOutsideTest, ::testing::ValuesIn(AllCases()), CaseName);

// Every writer of the game's files after the game folder, held since the
// start, was moved away and a link to another folder put at its path: the
// writer still builds its path from the folder's old name, and its file
// lands in the folder held, nothing of the other folder changing. (The
// kit's image writers are left out: their callers give them a path, and
// the game never gives one of its folder.)
class MovedGameFolderTest : public NoWriteOutsideTest {
 protected:
  // Holds the game folder as the start does, then moves it away and puts
  // the link at its path.
  void MoveAway() {
    ASSERT_TRUE(platform::HoldGameFolder(game_));
    fs::rename(game_, moved_);
    fs::create_directory_symlink(outside_ / "folder", game_);
  }
  void TearDown() override {
    LetGoErrorLog();
    platform::LetGoGameFolder();
    NoWriteOutsideTest::TearDown();
  }

  fs::path moved_ = root_.path() / "moved";
};

std::vector<Case> MovedFolderCases() {
  std::vector<Case> cases;
  for (size_t i = 0; i < Writers().size(); ++i) {
    const std::string_view name = Writers()[i].name;
    if (name != "Png" && name != "Jpeg") cases.push_back({i, Planted::AtFolder});
  }
  return cases;
}

std::string MovedCaseName(const ::testing::TestParamInfo<Case>& info) { return Writers()[info.param.writer].name; }

TEST_P(MovedGameFolderTest, TheFileLandsInTheFolderHeldAndNothingElseChanges) {
  const Writer& writer = Writers()[GetParam().writer];
  // The target's folder is there (not every writer makes folders).
  fs::create_directories((game_ / writer.target).parent_path());
  MoveAway();
  const std::string before = testing_support::FolderFingerprint(outside_);

  writer.write(game_);

  EXPECT_EQ(testing_support::FolderFingerprint(outside_), before);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(moved_ / writer.target))) << writer.target;
}

INSTANTIATE_TEST_SUITE_P(Writers, MovedGameFolderTest, ::testing::ValuesIn(MovedFolderCases()), MovedCaseName);

}  // namespace
