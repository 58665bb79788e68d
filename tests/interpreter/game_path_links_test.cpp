// Every event command that names a path in the game folder, against links
// the game folder ships: a link at the name in the letter case the script
// uses, in another case, at a folder above it (in another case), and a link
// that leads nowhere (in either case). The lookup finds names without regard
// to case, so each of these is where the name resolves. Each command must
// refuse the path with the report it gives for a link of the same case, and
// nothing outside the game folder may be read, listed, written, created or
// deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "builder/common_events_writer.h"
#include "builder/event_script_save.h"
#include "builder/event_script_system.h"
#include "database_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "recording_system_services.h"
#include "save/save_manager.h"
#include "state/common_event_names.h"
#include "folder_fingerprint.h"
#include "temp_folder.h"

namespace interpreter_testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t READ = 0x500, WRITE = 0x600, LIST = 0x700, BASE64 = 0xE00;
constexpr int32_t LITERAL = 0;
constexpr int32_t CSV_IMPORT = 0, CSV_EXPORT = 1;
constexpr int32_t RESULT = 1;      // the string variable the string commands fill
constexpr int32_t SAVE_NAME = 5;   // the string variable holding a save's name
constexpr const char* UNTOUCHED = "untouched";
// The user's file outside: a text that also reads as CSV rows.
constexpr const char* SECRET = "Step,Score,Note\r\n7,8,secret of the user\r\n";
constexpr const char* ONLY_OUTSIDE = "only-outside.txt";  // a name that stands only in the user's folder
constexpr const char* LEAKED_EVENT = "Leaked";

const char* FolderText() { return "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"; }
const char* ParentOrAbsoluteText() {
  return "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class GamePathLinksTest;

// One command: the path it names (two steps or more, relative to the game
// folder), whether that path is a folder, the line its refusal reports,
// and how to run it.
struct Command {
  const char* name;
  const char* named;
  bool namesFolder;
  const char* (*refusal)();
  std::function<void(GamePathLinksTest&)> run;
};

enum class Planted { SameCase, OtherCase, FolderAbove, Dangling, DanglingOtherCase };

struct Case {
  size_t command;
  Planted planted;
};

const std::vector<Command>& Commands();

std::string NameOf(const Case& c) {
  static const char* const kPlanted[] = {"LinkOfTheSameCase", "LinkOfAnotherCase", "LinkAtAFolderAbove",
                                         "DanglingLink", "DanglingLinkOfAnotherCase"};
  return std::string(Commands()[c.command].name) + "_" + kPlanted[static_cast<int>(c.planted)];
}

void PrintTo(const Case& c, std::ostream* out) { *out << NameOf(c); }

class GamePathLinksTest : public DatabaseTest, public ::testing::WithParamInterface<Case> {
 public:
  void RunScript(const EventScript& script) { Step(Run(script.Build(), 2, 5)); }
  void RunOnMain(const EventScript& script) {
    Vizu_Interpreter& main = Main();
    main.ownCommands = script.Build();
    main.UseOwnCommands();
    main.line = 0;
    Step(main);
  }
  void StringCommand(int32_t operation, const std::string& name) {
    EventScript script;
    SetString(script, STRING + RESULT, StringFlags(LITERAL, operation), name);
    RunScript(script);
  }
  void System(int32_t operation, const std::string& text) {
    EventScript script;
    SystemOperation(script, operation, text);
    RunScript(script);
  }
  void Csv(int32_t operation, const std::string& path) {
    EventScript script;
    DatabaseCsv(script, PROGRESS, 0, {DB_VARIABLE, operation}, 2, path);
    RunScript(script);
  }
  std::vector<DownloadRequest>& downloads() { return system_.downloads; }

 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    g_testPlay = 1;  // the string reads report their refusals only in a test play
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
    platform::TheKit().renderer().SetScreenSize(4, 4);
    g_screenWidth = 4;
    g_screenHeight = 4;
    g_variables.SetString(STRING + RESULT, nullptr, UNTOUCHED);
    folder_.Write("source.txt", "copied from the game");
    ResetSaveManager();
  }
  void TearDown() override {
    ResetSaveManager();
    g_commonFileCache.clear();
    g_commonEventIdsByName.clear();
    platform::RemoveKit();
    DatabaseTest::TearDown();
  }

  std::string OutsideContent() const {
    if (std::string(Commands()[GetParam().command].named).ends_with(".common")) {
      CommonEvent leaked;
      leaked.name = LEAKED_EVENT;
      leaked.commands = EventScript().Build();
      const std::vector<uint8_t> bytes = WriteCommonImportFile({leaked}, true);
      return std::string(bytes.begin(), bytes.end());
    }
    return SECRET;
  }

  // The user's files: a file, a folder, and under the folder the rest of
  // the command's path (a file, or a folder holding a file of its own).
  void FillOutside(const Command& command) {
    const std::string content = OutsideContent();
    Put(outside_.path() / "victim", content);
    fs::create_directories(outside_.path() / "folder");
    const fs::path rest = fs::path(command.named).lexically_relative(FirstStep(command));
    if (command.namesFolder)
      Put(outside_.path() / "folder" / rest / ONLY_OUTSIDE, content);
    else
      Put(outside_.path() / "folder" / rest, content);
    if (command.namesFolder) Put(outside_.path() / "victim-folder" / ONLY_OUTSIDE, content);
  }

  void Plant(const Command& command, Planted planted) {
    const fs::path named(command.named);
    const fs::path game = folder_.path();
    const fs::path target = outside_.path() / (command.namesFolder ? "victim-folder" : "victim");
    const fs::path missing = outside_.path() / "missing";
    const fs::path otherCase = named.parent_path() / Upper(named.filename().string());
    if (planted != Planted::FolderAbove) fs::create_directories(game / named.parent_path());
    switch (planted) {
      case Planted::SameCase: fs::create_symlink(target, game / named); break;
      case Planted::OtherCase: fs::create_symlink(target, game / otherCase); break;
      case Planted::FolderAbove:
        fs::create_directory_symlink(outside_.path() / "folder", game / Lower(FirstStep(command)));
        break;
      case Planted::Dangling: fs::create_symlink(missing, game / named); break;
      case Planted::DanglingOtherCase: fs::create_symlink(missing, game / otherCase); break;
    }
  }

  // What the game got to see of the user's files.
  std::vector<std::string> Leaks() {
    std::vector<std::string> leaks;
    const std::string result = g_variables.GetString(STRING + RESULT);
    if (result.find("secret") != std::string::npos || result.find(ONLY_OUTSIDE) != std::string::npos ||
        result.find("U3RlcC") != std::string::npos)  // the Base64 of the secret's start
      leaks.push_back("string variable: " + result);
    for (const std::string& file : testing_support::FilesHolding(folder_.path(), "secret")) leaks.push_back("game file: " + file);
    for (int32_t data = 0; data < g_variableDb.GetDataCount(PROGRESS); ++data)
      if (g_variableDb.GetString(PROGRESS, data, 2).find("secret") != std::string::npos)
        leaks.push_back("database entry " + std::to_string(data));
    if (g_commonEventIdsByName.count(LEAKED_EVENT)) leaks.push_back("common event " + std::string(LEAKED_EVENT));
    for (const DownloadRequest& request : system_.downloads) leaks.push_back("a download started into " + request.destination);
    return leaks;
  }

  bool Reported(const std::string& line) const {
    return std::any_of(reports_.begin(), reports_.end(), [&](const Report& report) {
      return std::find(report.begin(), report.end(), line) != report.end();
    });
  }

  static std::string FirstStep(const Command& command) { return fs::path(command.named).begin()->string(); }

  static void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  testing_support::TempFolder outside_;
  RecordedSystemServices system_;
};

const std::vector<Command>& Commands() {
  using Test = GamePathLinksTest;
  static const std::vector<Command> commands = {
      {"StringRead", "Notes/page.txt", false, FolderText, [](Test& t) { t.StringCommand(READ, "Notes/page.txt"); }},
      {"StringReadBase64", "Notes/page.txt", false, FolderText,
       [](Test& t) { t.StringCommand(BASE64, "Notes/page.txt"); }},
      {"StringWrite", "Notes/page.txt", false, FolderText, [](Test& t) { t.StringCommand(WRITE, "Notes/page.txt"); }},
      {"StringList", "Notes/sub", true, ParentOrAbsoluteText, [](Test& t) { t.StringCommand(LIST, "Notes/sub"); }},
      {"SystemCopyFrom", "Notes/page.txt", false, FolderText,
       [](Test& t) { t.System(SYSTEM_COPY_FILE, "Notes/page.txt>>copy.txt"); }},
      {"SystemCopyTo", "Notes/page.txt", false, FolderText,
       [](Test& t) { t.System(SYSTEM_COPY_FILE, "source.txt>>Notes/page.txt"); }},
      {"SystemDelete", "Notes/page.txt", false, FolderText,
       [](Test& t) { t.System(SYSTEM_COPY_FILE, "no such file.txt>>Notes/page.txt"); }},
      {"SystemCreateFolder", "Notes/sub", true, FolderText,
       [](Test& t) { t.System(SYSTEM_CREATE_FOLDER, "Notes/sub"); }},
      {"SystemScreenshot", "Notes/shot.jpg", false, FolderText,
       [](Test& t) { t.System(SYSTEM_SAVE_SCREEN_JPEG, "Notes/shot.jpg"); }},
      {"CsvImport", "Notes/page.csv", false, FolderText, [](Test& t) { t.Csv(CSV_IMPORT, "Notes/page.csv"); }},
      {"CsvExport", "Notes/page.csv", false, FolderText, [](Test& t) { t.Csv(CSV_EXPORT, "Notes/page.csv"); }},
      {"SaveSlotWrite", "Save/SaveData01.sav", false, FolderText,
       [](Test& t) {
         EventScript script;
         WriteSaveData(script, 77, 1, NORMAL + 5);
         t.RunScript(script);
       }},
      {"SaveSlotRead", "Save/SaveData01.sav", false, FolderText,
       [](Test& t) {
         EventScript script;
         ReadSaveData(script, NORMAL + 1, 1, NORMAL + 5);
         t.RunScript(script);
       }},
      {"SaveNamedWrite", "Notes/page.sav", false, FolderText,
       [](Test& t) {
         g_variables.SetString(STRING + SAVE_NAME, nullptr, "Notes/page.sav");
         EventScript script;
         WriteSaveData(script, 77, STRING + SAVE_NAME, NORMAL + 5);
         t.RunScript(script);
       }},
      {"Download", "Notes/page.txt", false, FolderText,
       [](Test& t) {
         EventScript script;
         Download(script, "http://127.0.0.1:9/page.txt", "Notes/page.txt", 0, 0);
         t.RunScript(script);
       }},
      {"CommonFile", "Notes/page.common", false, FolderText,
       [](Test& t) { t.RunOnMain(EventScript().CallByName("Notes/page.common")); }},
  };
  return commands;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (size_t i = 0; i < Commands().size(); ++i)
    for (Planted planted : {Planted::SameCase, Planted::OtherCase, Planted::FolderAbove, Planted::Dangling,
                            Planted::DanglingOtherCase})
      cases.push_back({i, planted});
  return cases;
}

TEST_P(GamePathLinksTest, IsRefusedAndNothingOutsideIsTouched) {
  const Command& command = Commands()[GetParam().command];
  FillOutside(command);
  Plant(command, GetParam().planted);
  const std::string before = testing_support::FolderFingerprint(outside_.path());

  command.run(*this);

  EXPECT_EQ(testing_support::FolderFingerprint(outside_.path()), before) << "the user's folder changed";
  EXPECT_EQ(Leaks(), std::vector<std::string>{}) << "the game got to the user's files";
  EXPECT_TRUE(Reported(command.refusal())) << "no refusal reported; reports: " << reports_.size();
}

INSTANTIATE_TEST_SUITE_P(Commands, GamePathLinksTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

}  // namespace
}  // namespace interpreter_testing
