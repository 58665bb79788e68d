// The test that keeps the file commands of events inside the game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "game_folder_fixture.h"
#include "runtime/safe_path.h"
#include "temp_folder.h"

namespace {

// One path given to the check and whether it must be accepted. The parameterised test runs each
// case in a folder prepared with links that lead inward, outward, nowhere and to themselves, so
// that both the spelling of a path and the place it resolves to are tested. The later tests ask
// for the verdict behind a refusal and for the disk path an accepted name leads to.
struct PathCase {
  const char* name;
  std::string path;
  bool safe;
};

// GoogleTest finds this overload by its argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class SafeRelativePath : public runtime_testing::GameFolderTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    std::filesystem::create_directory(game_.path() / "sub");
    std::filesystem::create_directory_symlink(outside_.path(), game_.path() / "outward");
    std::filesystem::create_directory_symlink(game_.path() / "sub", game_.path() / "inward");
    // The target is never created, so the link can't be resolved, yet it points outside the game
    // folder.
    std::filesystem::create_symlink(outside_.path() / "missing", game_.path() / "dangling");
    // A link to itself: following it never arrives at a file, and the path must be refused instead
    // of hanging the check.
    std::filesystem::create_symlink(game_.path() / "loop", game_.path() / "loop");
  }
  testing_support::TempFolder outside_;
};

TEST_P(SafeRelativePath, AcceptsOnlyPathsThatStayInsideTheGameFolder) {
  EXPECT_EQ(IsSafeRelativePath(GetParam().path, 1), GetParam().safe) << "path: " << GetParam().path;
}

// The Nul case gives its length of 3 explicitly, since a plain literal would end at the zero byte
// and test just "a". The names become parts of test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, SafeRelativePath,
    ::testing::Values(
        PathCase{"PlainFile", "Save/Data01.sav", true}, PathCase{"Backslashes", "Save\\Data01.sav", true},
        PathCase{"DoubledSlashInside", "Save//Data01.sav", true}, PathCase{"DotsStartingAName", "..name", true},
        PathCase{"NonAsciiName", "\u30bb\u30fc\u30d6/\u30c7\u30fc\u30bf.txt", true},
        PathCase{"LinkThatStaysInside", "inward/file.txt", true},
        PathCase{"DoubledSlashFirst", "//server/share", false}, PathCase{"DoubledBackslashFirst", "\\\\server\\share", false},
        PathCase{"DotsInsideAName", "a..b", false}, PathCase{"Colon", "C:/Windows", false},
        PathCase{"Percent", "%APPDATA%/x", false}, PathCase{"DotSlash", "./x", false},
        PathCase{"DotBackslash", ".\\x", false}, PathCase{"DotStepInside", "a/./b", false},
        PathCase{"ParentStep", "../x", false}, PathCase{"ParentStepBackslash", "..\\x", false},
        PathCase{"ParentStepInside", "a/../../x", false},
        // Refused although the rules the data was written for let them pass:
        PathCase{"LeadingSlash", "/etc/passwd", false}, PathCase{"LeadingBackslash", "\\etc\\passwd", false},
        PathCase{"BareParent", "..", false}, PathCase{"TrailingParent", "a/..", false},
        PathCase{"TrailingParentBackslash", "a\\..", false}, PathCase{"Nul", std::string("a\0b", 3), false},
        PathCase{"LinkOutward", "outward/secret.txt", false}, PathCase{"LinkOutwardItself", "outward", false},
        // Where the names resolve, found without regard to case:
        PathCase{"LinkOutwardInAnotherCase", "OUTWARD/secret.txt", false},
        PathCase{"LinkOutwardItselfInAnotherCase", "Outward", false},
        PathCase{"LinkThatStaysInsideInAnotherCase", "INWARD/file.txt", true},
        PathCase{"DanglingLink", "dangling", false}, PathCase{"DanglingLinkInAnotherCase", "DANGLING", false},
        PathCase{"BelowADanglingLink", "Dangling/file.txt", false}, PathCase{"LinkInALoop", "LOOP", false}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

class GamePathVerdicts : public runtime_testing::GameFolderTest {};

TEST_F(GamePathVerdicts, ANameTooLongForAFileIsToldApartFromOneOutside) {
  // 255 bytes is the longest file name Linux file systems usually take, so one more character tips
  // the verdict to TooLong, for a folder as well as for a file. Leaving the game folder outweighs
  // length: "../" before an overlong name is Outside.
  const std::string longest(255, 'n');
  const struct {
    std::string path;
    GamePathVerdict verdict;
  } cases[] = {
      {"Journal/" + longest + "", GamePathVerdict::Accepted},
      {"Journal/" + longest + "x", GamePathVerdict::TooLong},
      {longest + "x/page.txt", GamePathVerdict::TooLong},
      {std::string(2100, 'a') + "/" + std::string(2100, 'b'), GamePathVerdict::TooLong},
      {"../" + longest + "x", GamePathVerdict::Outside},
      {"/etc/passwd", GamePathVerdict::Outside},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckGamePath(c.path, 1), c.verdict) << c.path.substr(0, 40);
}

// The disk path a command works on: what exists named as on disk, the rest
// as the game gave it.
TEST_F(GamePathVerdicts, AnAcceptedPathLiesWhereTheLookupFindsIt) {
  std::filesystem::create_directories(game_.path() / "Journal/Pages");
  // Diary is a second way into Journal. The expected path keeps the link's own name, Diary/Pages,
  // so a lookup corrects the case of names but doesn't replace a link by its target.
  std::filesystem::create_directory_symlink(game_.path() / "Journal", game_.path() / "Diary");
  const struct {
    std::string path;
    std::string disk;
  } cases[] = {
      {"journal/PAGES/new/page.txt", "Journal/Pages/new/page.txt"},
      {"DIARY\\pages", "Diary/Pages"},
      {"", "."},
  };
  // In the first case "new/page.txt" doesn't exist and keeps the given spelling, while the folders
  // before it take theirs from disk. An empty path stands for the game folder itself.
  for (const auto& c : cases) {
    const GamePathOnDisk located = LocateGamePath(c.path, 1);
    EXPECT_EQ(located.verdict, GamePathVerdict::Accepted) << c.path;
    // Compared as text alone, since resolving the links would hide which name was used.
    EXPECT_EQ(located.disk.lexically_relative(game_.path()), std::filesystem::path(c.disk).lexically_normal())
        << c.path;
  }
}

}  // namespace
