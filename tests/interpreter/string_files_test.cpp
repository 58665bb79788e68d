// The string command's files, on a temporary game folder through the
// headless kit: the read matrix (data flag, byte-order mark, operand 4,
// valid or invalid UTF-8), refused names, the write (folders, CR LF, the
// byte-order mark, ANSI, refusals, an unwritable folder), the folder
// listing and the Base64 read.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

#include "builder/event_script_strings.h"
#include "data/basic_settings.h"
#include "interpreter_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "recording_string_services.h"
#include "runtime/text_encoders.h"
#include "moved_game_folder.h"

namespace interpreter_testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t READ = 0x500, WRITE = 0x600, LIST = 0x700, BASE64 = 0xE00;
constexpr int32_t LITERAL = 0;
// "日本" in code page 932 (python3: '日本'.encode('cp932')).
const std::string kJapaneseAnsi = "\x93\xFA\x96\x7B";
const std::string kJapanese = "日本";
const std::string kBom = "\xEF\xBB\xBF";

class StringFilesTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
    g_vizuSettings.dataUtf8 = 1;
  }
  void TearDown() override {
    platform::RemoveKit();
    g_vizuSettings.dataUtf8 = -1;
    InterpreterTest::TearDown();
  }
  // Runs one command on the file name `name` into string variable 1.
  void RunFile(int32_t operation, const std::string& name, std::optional<int32_t> encoding = std::nullopt) {
    EventScript script;
    SetString(script, STRING + 1, StringFlags(LITERAL, operation), name, 0, {}, encoding);
    Step(Run(script.Build(), 1));
  }
  std::string Target() const { return g_variables.GetString(STRING + 1); }
  std::string Bytes(const std::string& relative) const { return folder_.Read(relative); }

  StringServices services_;
};

TEST_F(StringFilesTest, TheReadDecodesByTheDataTheMarkAndOperandFour) {
  const std::optional<int32_t> absent;
  const struct {
    int32_t dataUtf8;
    std::string bytes;
    std::optional<int32_t> encoding;
    std::string text;
  } cases[] = {
      {1, kBom + kJapanese, absent, kJapanese},
      {1, kBom + kJapanese, 2, kJapanese},  // the mark wins over operand 4
      {1, kJapanese, absent, kJapanese},
      {1, kJapanese, 0, kJapanese},
      {1, kJapanese, 1, kJapanese},
      {1, kJapaneseAnsi, absent, kJapanese},  // invalid UTF-8 read as ANSI
      {1, kJapaneseAnsi, 0, kJapanese},
      {1, kJapaneseAnsi, 2, kJapanese},
      {1, kJapanese, 2, "譌･譛ｬ"},  // forced ANSI
      {1, std::string("ab\0cd", 5), absent, "ab"},
      {0, kJapaneseAnsi, 1, kJapanese},  // legacy data: always ANSI
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    g_vizuSettings.dataUtf8 = c.dataUtf8;
    const std::string name = "in" + std::to_string(n++) + ".txt";
    folder_.Write(name, c.bytes);
    RunFile(READ, name, c.encoding);
    EXPECT_EQ(Target(), c.text);
  }
}

TEST_F(StringFilesTest, AMissingFileReadsAsNoFileAndRefusedNamesStoreNothing) {
  RunFile(READ, "absent.txt");
  EXPECT_EQ(Target(), "<NoFile>");
  folder_.Write("inside.txt", "x");
  fs::create_symlink("/etc", folder_.path() / "out");
  g_testPlay = 1;
  for (const std::string name : {"c:inside.txt", "../inside.txt", "/etc/hosts", "out/hosts"}) {
    SCOPED_TRACE(name);
    reports_.clear();
    g_variables.SetString(STRING + 1, nullptr, "before");
    RunFile(READ, name);
    EXPECT_EQ(Target(), "before");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。");
  }
  g_testPlay = 0;
  reports_.clear();
  RunFile(READ, "/etc/hosts");
  EXPECT_EQ(Target(), "before");
  EXPECT_TRUE(reports_.empty()) << "reported in a test play only";
}

TEST_F(StringFilesTest, TheWriteMakesFoldersCrLfAndOneMark) {
  g_variables.SetString(STRING + 1, nullptr, "one\ntwo\r\nthree");
  RunFile(WRITE, "Deep/Er/out.txt", 1);
  EXPECT_EQ(Bytes("Deep/Er/out.txt"), kBom + "one\r\ntwo\r\nthree");
  EXPECT_EQ(Target(), "one\ntwo\r\nthree") << "the write stores nothing";
  g_variables.SetString(STRING + 1, nullptr, kBom + "x\n");
  RunFile(WRITE, "Deep/Er/out.txt", 1);
  EXPECT_EQ(Bytes("Deep/Er/out.txt"), kBom + "x\r\n") << "the mark is not doubled";
  g_vizuSettings.dataUtf8 = 0;
  g_variables.SetString(STRING + 1, nullptr, kJapanese);
  RunFile(WRITE, "ansi.txt");
  EXPECT_EQ(Bytes("ansi.txt"), kJapaneseAnsi);
  EXPECT_TRUE(reports_.empty());
}

// In a game whose data is in its code page, the text goes there through
// UTF-16: a byte-order mark in front of further text is dropped (operand 4
// then puts the UTF-8 mark back in front), a mark alone is a character the
// code page lacks.
TEST_F(StringFilesTest, TheWriteInTheCodePageDropsAByteOrderMarkBeforeText) {
  g_vizuSettings.dataUtf8 = 0;
  struct Case {
    std::string text;
    std::optional<int32_t> encoding;
    std::string written;
  };
  for (const Case& c : {Case{kBom + kJapanese, std::nullopt, kJapaneseAnsi}, Case{kBom + kJapanese, 1, kBom + kJapaneseAnsi},
                        Case{"\xEF\xBF\xBE" + kJapanese, 0, kJapaneseAnsi} /* U+FFFE */,
                        Case{kJapanese + kBom, 0, kJapaneseAnsi + "?"}, Case{kBom, 0, "?"}}) {
    g_variables.SetString(STRING + 1, nullptr, c.text);
    RunFile(WRITE, "ansi.txt", c.encoding);
    EXPECT_EQ(Bytes("ansi.txt"), c.written) << c.written;
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(StringFilesTest, RefusedWritesAreReportedAndTouchNothing) {
  g_testPlay = 1;
  const std::string outside = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
  const std::string basicData = "【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。";
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {"", "[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"},
      {"../x.txt", "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"},
      {"/tmp/x.txt", outside},
      {"Journal/" + std::string(256, 'a') + ".txt", "エラー：ファイル名が長すぎます"},
      {std::string(2100, 'b') + "/" + std::string(2100, 'c'), "エラー：ファイル名が長すぎます"},
      {"basicdata/Game.dat", basicData},
      {"BasicData\\x.Project", basicData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    RunFile(WRITE, c.name);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], c.message);
  }
  EXPECT_FALSE(fs::exists(folder_.path() / "basicdata"));
  EXPECT_FALSE(fs::exists(folder_.path().parent_path() / "x.txt"));
  g_testPlay = 0;
  reports_.clear();
  RunFile(WRITE, "");
  EXPECT_TRUE(reports_.empty()) << "an empty name is reported in a test play only";
}

TEST_F(StringFilesTest, AFailedWriteLeavesTheOldFileWhole) {
  folder_.Write("Locked/keep.txt", "old");
  // A file size limit of one byte makes the write fail halfway, even for
  // root; the new text went to a file beside the old one.
  g_variables.SetString(STRING + 1, nullptr, "new");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 1;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  RunFile(WRITE, "Locked/keep.txt");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, oldHandler);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.path() / "Locked")) ++entries;
  EXPECT_EQ(entries, 1u) << "no temporary is left";
  EXPECT_EQ(Bytes("Locked/keep.txt"), "old");
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "【テキスト出力】 ファイルを出力できませんでした。");
  EXPECT_EQ(reports_[0][1], "フォルダが存在しないか、アクセス制限されている可能性があります");
  EXPECT_EQ(reports_[0][2], "Locked/keep.txt");
}

TEST_F(StringFilesTest, AFolderListsItsNamesInByteOrder) {
  for (const char* name : {"b.txt", "A.txt", "a.txt", "Sub/inner.txt", "日本.txt"}) folder_.Write(std::string("Box/") + name, "x");
  RunFile(LIST, "box/");
  std::vector<std::string> names = {"b.txt", "A.txt", "a.txt", "Sub", "日本.txt"};
  std::sort(names.begin(), names.end());
  std::string expected;
  for (const std::string& name : names) expected += (expected.empty() ? "" : "\n") + name;
  EXPECT_EQ(Target(), expected);
  RunFile(LIST, "Nowhere");
  EXPECT_EQ(Target(), "<<ERROR>>");
  RunFile(LIST, "../");
  EXPECT_EQ(Target(), "<<ERROR>>");
}

// A link in a listed folder shows only where it stays inside the game
// folder: one that leads out (to a file or a folder) is left out, so the
// listing tells nothing of what stands outside.
TEST_F(StringFilesTest, AListingLeavesOutLinksThatLeadOut) {
  const fs::path outside = folder_.path().parent_path() / (folder_.path().filename().native() + "_outside");
  fs::create_directories(outside / "Room");
  { std::ofstream(outside / "secret.txt") << "outside"; }
  folder_.Write("Box/a.txt", "x");
  folder_.Write("Room/r.txt", "x");
  fs::create_symlink(folder_.path() / "Box/a.txt", folder_.path() / "Box/inside.txt");
  // Out of the listed folder but still in the game folder: it stays.
  fs::create_directory_symlink(folder_.path() / "Room", folder_.path() / "Box/InRoom");
  fs::create_symlink(outside / "secret.txt", folder_.path() / "Box/out.txt");
  fs::create_symlink(outside / "Room", folder_.path() / "Box/OutRoom");
  RunFile(LIST, "Box");
  EXPECT_EQ(Target(), "InRoom\na.txt\ninside.txt");
  fs::remove_all(outside);
}

// What a listing names is looked at from the game folder, following links
// only where they stay inside; a name that leads nowhere is reported in a
// test play, one that is there but no folder is not.
TEST_F(StringFilesTest, AListingOfWhatIsNoFolderIsAnError) {
  const std::string missing =
      "[文字列操作]ﾃｽﾄ専用ｴﾗｰ:指定されたフォルダが存在しないか、暗号化データ内のファイルリストは読み込めません。";
  const std::string refused = "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";
  const fs::path outside = folder_.path().parent_path() / (folder_.path().filename().native() + "_out");
  fs::create_directories(outside);
  folder_.Write("Box/a.txt", "x");
  folder_.Write("Room/r.txt", "x");
  fs::create_directory_symlink(folder_.path() / "Room", folder_.path() / "Box/InRoom");
  fs::create_directory_symlink(outside, folder_.path() / "Box/Out");
  fs::create_symlink(folder_.path() / "Gone", folder_.path() / "Box/Dangling");
  g_testPlay = 1;
  const struct {
    std::string name;
    std::string listed;
    std::vector<std::pair<std::string, std::string>> reports;  // message, name shown
  } cases[] = {
      {"", "Box\nRoom", {}},  // first: the reports below write the error log into the game folder
      {"box/inroom", "r.txt", {}},
      {"Box/a.txt", "<<ERROR>>", {}},
      {"Nowhere", "<<ERROR>>", {{missing, "Nowhere"}}},
      {"Box/Gone/Deeper", "<<ERROR>>", {{missing, "Box/Gone/Deeper"}}},
      {"Box/Out", "<<ERROR>>", {{refused, "Box/Out"}, {missing, "<<ERROR>>"}}},
      {"Box/Dangling", "<<ERROR>>", {{refused, "Box/Dangling"}, {missing, "<<ERROR>>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    RunFile(LIST, c.name);
    EXPECT_EQ(Target(), c.listed);
    ASSERT_EQ(reports_.size(), c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_EQ(reports_[i][0], c.reports[i].first);
      EXPECT_EQ(reports_[i][1], c.reports[i].second);
    }
  }
  fs::remove_all(outside);
}

// The listed folder is found in the game folder held for the run, never at
// the folder's path: with the game folder moved away, and then another
// folder (with a file where the game has its folder) put at its old path,
// the game's own folder is listed.
TEST_F(StringFilesTest, AListingLooksInTheHeldGameFolderNotAtItsPath) {
  folder_.Write("Box/a.txt", "x");
  const fs::path game = folder_.path();
  const testing_support::MovedHeldGameFolder held(game);
  ASSERT_TRUE(held.Held());
  RunFile(LIST, "Box");
  EXPECT_EQ(Target(), "a.txt") << "nothing at the old path";
  fs::create_directories(game);
  { std::ofstream(game / "Box") << "another folder's file"; }
  RunFile(LIST, "Box");
  EXPECT_EQ(Target(), "a.txt") << "another folder at the old path";
}

TEST_F(StringFilesTest, Base64MatchesTheStandardEncodingAndRefusesDataFiles) {
  const struct {
    std::string bytes, encoded;  // python3 base64.b64encode
  } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\0\xFF\x10\x80\x7F", 5), "AP8QgH8="}};
  for (const auto& c : cases) {
    folder_.Write("blob.bin", c.bytes);
    RunFile(BASE64, "blob.bin");
    EXPECT_EQ(Target(), c.encoded);
  }
  std::string big(1 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 256);
  folder_.Write("big.bin", big);
  RunFile(BASE64, "big.bin");
  EXPECT_EQ(Target(), EncodeBase64(std::span(reinterpret_cast<const uint8_t*>(big.data()), big.size())));
  EXPECT_EQ(Target().size(), (big.size() + 2) / 3 * 4);
  RunFile(BASE64, "missing.bin");
  EXPECT_EQ(Target(), "<NoFile>");
  for (const std::string name : {"Data/BasicData/DataBase.dat", "x/SYSDATABASE.project", "Map001.MPS"}) {
    reports_.clear();
    g_variables.SetString(STRING + 1, nullptr, "kept");
    RunFile(BASE64, name);
    EXPECT_EQ(Target(), "kept") << name;
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], "【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めません。");
  }
}

}  // namespace
}  // namespace interpreter_testing
