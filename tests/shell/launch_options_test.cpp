// The command line: which folder is the game's, what stays for the game, and
// the harness options.
#include "shell/launch_options.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace shell {
namespace {

using Args = std::vector<std::string>;

// Program folders with and without game data, and a current folder with two
// game folders in it.
class LaunchFolders {
 public:
  // The names mix letter case on purpose ("DATA.Tesk", "basicdata/VIZU.DAT"), and cases below
  // expect these folders to be found, so the search must ignore case. Correcting the spelling here
  // would leave the tests passing without checking that.
  LaunchFolders() {
    // The file is empty, yet "with-data" is expected to be picked: the presence of the settings
    // file decides, and its content is not judged at this stage.
    root_.Write("with-data/Data/BasicData/Vizu.dat", "");
    root_.Write("with-archive/DATA.Tesk", "archive");
    root_.Write("with-data-file/Data", "a file, not a folder");
    root_.Write("with-other-data/mydata/basicdata/VIZU.DAT", "");
    root_.Write("with-archives-in-data/Data/map.tesk", "archive");
    // A build tree: CMake's own "data" folder holds no game.
    root_.Write("build-tree/data/CMakeFiles/x", "");
    // Even a "BasicData" folder with some file in it does not make a game. Without this line the
    // build-tree case would pass for a search that only looks for the folder.
    root_.Write("build-tree/data/BasicData/other.dat", "");
    root_.Write("bare/a-file", "");
    root_.Write("cwd/Data/BasicData/Vizu.dat", "");
    // Game data kept apart from any game folder.
    root_.Write("elsewhere/GameData/BasicData/Vizu.dat", "");
    // An existing file whose name has no slash: given as an argument it is refused, while a word
    // that names nothing is handed to the game.
    root_.Write("cwd/notes.txt", "a file beside the games");
    // "Game" and "Other" stay empty, so the cases that pick them show that a folder named on the
    // command line is taken without a look for game data in it.
    std::filesystem::create_directories(root_.path() / "cwd" / "Game");
    std::filesystem::create_directories(root_.path() / "cwd" / "Other");
    // A game whose data folder is a link that leads out of it: still the
    // game, whose start then says why it does not play.
    std::filesystem::create_directories(root_.path() / "linked-out");
    // The link's target exists, so what sets this folder apart is where its data lies, not a
    // dangling link.
    std::filesystem::create_symlink(root_.path() / "cwd" / "Data", root_.path() / "linked-out" / "Data");
  }
  // Relative arguments are resolved against the folder given here, not the process's own current
  // folder, so no test has to change directory. With the default, "Game" means "cwd/Game" below
  // the test's root, and "cwd" itself holds data to fall back on.
  LaunchEnvironment Environment(const std::string& programFolder, const std::string& currentFolder = "cwd") const {
    return {root_.path() / programFolder, root_.path() / currentFolder};
  }
  // Joins only, without cleaning up dots or checking that anything is there.
  std::filesystem::path Path(const std::string& relative) const { return root_.path() / relative; }
  const std::filesystem::path& Root() const { return root_.path(); }

 private:
  testing_support::TempFolder root_;
};

// One command line and what must come of it. The paths are relative because the root is a
// temporary folder, known only once the fixture exists, while the table of cases is built before
// that.
struct FolderCase {
  const char* name;
  const char* programFolder;
  Args arguments;  // and game tokens: "@" at the start stands for the test's root
  const char* gameFolder;  // below the test's root
  Args gameTokens;
};

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class LaunchFolderRule : public testing::TestWithParam<FolderCase> {
 protected:
  // GoogleTest makes a new fixture object for each case, so each one starts from a newly written
  // tree.
  LaunchFolders folders_;
};

TEST_P(LaunchFolderRule, PicksTheGameFolderAndKeepsTheGameTokens) {
  const FolderCase& c = GetParam();
  // Puts the real root in place of a leading "@": with a root of "/tmp/r", "@/elsewhere/GameData"
  // becomes "/tmp/r/elsewhere/GameData". Arguments and expected tokens both go through it, so they
  // stay comparable, and taking the list by value leaves the shared case unchanged.
  const auto placed = [&](Args tokens) {
    for (std::string& token : tokens)
      if (token.starts_with("@")) token.replace(0, 1, folders_.Root().string());
    return tokens;
  };
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(ParseLaunchOptions(placed(c.arguments), folders_.Environment(c.programFolder), options, error))
      << error;
  // Paths compare element by element, and a trailing slash counts as an extra empty element. So
  // "../cwd/./Other/" must come out as "cwd/Other" below the root, without dots or the last slash.
  // Normalizing is purely textual and follows no links, which keeps "linked-out" as it was named.
  EXPECT_EQ(options.gameFolder, folders_.Path(c.gameFolder).lexically_normal());
  // The word taken as the game folder is gone from the list; the others keep their order, and "-f"
  // stays together with its value.
  EXPECT_EQ(options.gameTokens, placed(c.gameTokens));
  // This matters most for the case with "-f ./--headless", where the value must not be read as the
  // harness option.
  EXPECT_FALSE(options.headless);
}

// Together the cases fix an order of choice: a folder named on the command line wins, then a
// program folder with game data, then the current folder. The value of "-f" is set aside before
// folders are looked for, so "-f Game Other" gives "cwd/Other". It also changes which data folder
// counts as the game's: "with-other-data" is picked only because "-f MyData" names what it holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchFolderRule,
    testing::Values(
        FolderCase{"ProgramFolderWithDataFolder", "with-data", {}, "with-data", {}},
        FolderCase{"ProgramFolderWithArchiveAnyCase", "with-archive", {}, "with-archive", {}},
        FolderCase{"DataFileIsNoDataFolder", "with-data-file", {}, "cwd", {}},
        FolderCase{"ProgramFolderWhoseDataLeadsOut", "linked-out", {}, "linked-out", {}},
        FolderCase{"BareProgramFolderGivesCurrentFolder", "bare", {"Test_Of_Main"}, "cwd", {"Test_Of_Main"}},
        FolderCase{"FolderArgument", "with-data", {"Game"}, "cwd/Game", {}},
        FolderCase{"FolderAmongGameTokens",
                   "bare",
                   {"Test_Of_Main", "Game", "Use_Debug_Window"},
                   "cwd/Game",
                   {"Test_Of_Main", "Use_Debug_Window"}},
        FolderCase{"OnlyTheFirstFolderCounts", "bare", {"Game", "Other"}, "cwd/Game", {"Other"}},
        FolderCase{"WordThatNamesNothingIsAGameToken", "bare", {"Missing", "Game"}, "cwd/Game", {"Missing"}},
        FolderCase{"ProgramFolderWithArchivesInItsDataFolder", "with-archives-in-data", {}, "with-archives-in-data", {}},
        FolderCase{"BuildTreeDataFolderIsNoGame", "build-tree", {}, "cwd", {}},
        FolderCase{"DottedFolderPathIsMadePlain", "bare", {"../cwd/./Other/"}, "cwd/Other", {}},
        FolderCase{"DataFolderOptionIsNeverTheGameFolder", "bare", {"-f", "Game", "Other"}, "cwd/Other", {"-f", "Game"}},
        FolderCase{"DataFolderOptionNamesTheDataBesideTheProgram",
                   "with-other-data",
                   {"-f", "MyData", "Other"},
                   "cwd/Other",
                   {"-f", "MyData"}},
        FolderCase{"DataFolderOptionFindsItsDataBesideTheProgram",
                   "with-other-data",
                   {"-f", "MyData"},
                   "with-other-data",
                   {"-f", "MyData"}},
        FolderCase{"AbsoluteDataFolderElsewhereFindsTheGameBesideTheProgram",
                   "bare",
                   {"-f", "@/elsewhere/GameData"},
                   "bare",
                   {"-f", "@/elsewhere/GameData"}},
        FolderCase{"DataFolderOptionHidesTheDefaultData", "with-data", {"-f", "MyData", "Game"}, "cwd/Game", {"-f", "MyData"}},
        FolderCase{"DataFolderNamedLikeAnOptionIsGivenAsAPath",
                   "bare",
                   {"-f", "./--headless", "Game"},
                   "cwd/Game",
                   {"-f", "./--headless"}},
        FolderCase{"GameKeywordIsNeverAFolder", "bare", {"Test_Of_Main"}, "cwd", {"Test_Of_Main"}}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(LaunchOptions, GameKeywordIsNeverAFolderEvenWhenOneHasItsName) {
  LaunchFolders folders;
  // The folder has to exist for this test to say more than the keyword case in the table: now only
  // the rule about keywords keeps the word from being taken as the game folder.
  std::filesystem::create_directories(folders.Path("cwd/Test_Of_Main"));
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(ParseLaunchOptions({"Test_Of_Main"}, folders.Environment("bare"), options, error)) << error;
  EXPECT_EQ(options.gameFolder, folders.Path("cwd").lexically_normal());
  EXPECT_EQ(options.gameTokens, Args{"Test_Of_Main"});
}

// The warning is compared as a whole sentence, so a change of wording in the parser has to be made
// here too.
struct WarnedCase {
  const char* name;
  Args arguments;
  Args gameTokens;
  const char* warning;  // empty: none
};

void PrintTo(const WarnedCase& c, std::ostream* out) { *out << c.name; }

class LaunchWarnedWord : public testing::TestWithParam<WarnedCase> {};

// A word handed to the game that no game option matches is named, and still
// reaches the game.
TEST_P(LaunchWarnedWord, IsNamedAndStillHandedToTheGame) {
  const WarnedCase& c = GetParam();
  LaunchFolders folders;
  LaunchOptions options;
  std::string error;
  // The program folder holds a game, so lines without a folder argument still have one and the
  // word under test is the only thing to remark on.
  ASSERT_TRUE(ParseLaunchOptions(c.arguments, folders.Environment("with-data"), options, error)) << error;
  EXPECT_EQ(options.gameTokens, c.gameTokens);
  // An empty warning stands for an empty list, not for a list with one empty text. Comparing whole
  // lists also catches a second, unexpected warning.
  EXPECT_EQ(options.warnings, std::string(c.warning).empty() ? Args{} : Args{c.warning});
}

// "-F" passes without a value, although "-f" alone is refused, because it is not taken for the
// data option at all. "Other" in the last case is no option either, but it names a folder in
// "cwd", so nothing is said about it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchWarnedWord,
    testing::Values(
        WarnedCase{"Typo",
                   {"claen"},
                   {"claen"},
                   "\"claen\" is neither a folder nor an option vizu knows; it is handed to the game as it is"},
        WarnedCase{"OptionInOtherCase",
                   {"Test_of_main"},
                   {"Test_of_main"},
                   "\"Test_of_main\" differs from the game option \"Test_Of_Main\" only by letter case, and is not "
                   "taken for it; it is handed to the game as it is"},
        WarnedCase{"DataOptionInOtherCase",
                   {"-F"},
                   {"-F"},
                   "\"-F\" differs from the game option \"-f\" only by letter case, and is not taken for it; it is "
                   "handed to the game as it is"},
        WarnedCase{"KnownOptions", {"Test_Of_Main", "Use_Debug_Window", "-f", "Data"}, {"Test_Of_Main", "Use_Debug_Window", "-f", "Data"}, ""},
        WarnedCase{"SecondFolder", {"Game", "Other"}, {"Other"}, ""}),
    [](const testing::TestParamInfo<WarnedCase>& info) { return std::string(info.param.name); });

TEST(LaunchOptions, HarnessOptionsAreTakenOutOfTheGameTokens) {
  LaunchFolders folders;
  LaunchOptions options;
  std::string error;
  // Harness options, game words and the folder are interleaved so that each option must take
  // exactly its own value. "Data2" exists nowhere in the tree: the name after "-f" is passed on
  // without being looked up.
  ASSERT_TRUE(
      ParseLaunchOptions({"--headless", "Test_Of_Main", "--frames", "30", "--screenshot", "10:shot.png",
                          "Game", "--screenshot", "20:/tmp/Two.PNG", "--input", "in.txt", "-f", "Data2"},
                         folders.Environment("bare"), options, error))
      << error;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frameLimit, 30);
  // Unlike "--frames" and "--input", "--screenshot" may be repeated, and the order is kept.
  // "10:shot.png" splits into frame 10 and a file placed in the current folder, while an absolute
  // path stays as given. The ending is accepted in capitals too.
  EXPECT_EQ(options.screenshots,
            (std::vector<ScreenshotRequest>{{10, folders.Path("cwd/shot.png")}, {20, "/tmp/Two.PNG"}}));
  EXPECT_EQ(options.inputScript, folders.Path("cwd/in.txt"));
  EXPECT_EQ(options.gameFolder, folders.Path("cwd/Game"));
  EXPECT_EQ(options.gameTokens, (Args{"Test_Of_Main", "-f", "Data2"}));
  EXPECT_FALSE(options.showHelp);
}

TEST(LaunchOptions, WithoutHarnessOptionsTheProgramRunsUntilClosed) {
  LaunchFolders folders;
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(ParseLaunchOptions({}, folders.Environment("bare"), options, error)) << error;
  EXPECT_FALSE(options.headless);
  // Zero means no limit. It cannot be asked for on the command line, since "--frames 0" is
  // refused, so the two meanings never mix.
  EXPECT_EQ(options.frameLimit, 0);
  EXPECT_TRUE(options.screenshots.empty());
  EXPECT_TRUE(options.inputScript.empty());
}

struct BadCase {
  const char* name;
  Args arguments;
  const char* error;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class LaunchBadOption : public testing::TestWithParam<BadCase> {};

TEST_P(LaunchBadOption, IsRefusedWithAMessage) {
  LaunchFolders folders;
  LaunchOptions options;
  // A mark that differs from the default 0 and from the numbers in the cases. With "--frames 5
  // --frames 6" the first value is good and the second is refused; a parser that wrote straight
  // into the options would leave 5 here instead of 77.
  options.frameLimit = 77;
  std::string error;
  EXPECT_FALSE(ParseLaunchOptions(GetParam().arguments, folders.Environment("bare"), options, error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(options.frameLimit, 77) << "a refused command line leaves the options alone";
}

// The cases also fix which complaint comes first: "0:shot.png" fails on its frame, while
// "3:shot.jpg" has a good frame and fails on its ending. A slash or backslash makes a word a path,
// so "games/Nope" is refused although the plain word "Missing" goes to the game. After "-f" even
// "-h" is an error, not a request for help.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchBadOption,
    testing::Values(
        BadCase{"FramesWithoutNumber",
                {"--headless", "--frames"},
                "--frames needs a number of frames from 1 to 1000000000, found nothing"},
        BadCase{"FramesZero",
                {"--frames", "0"},
                "--frames needs a number of frames from 1 to 1000000000, found \"0\""},
        BadCase{"FramesNegative",
                {"--frames", "-3"},
                "--frames needs a number of frames from 1 to 1000000000, found \"-3\""},
        BadCase{"FramesNotANumber",
                {"--frames", "12x"},
                "--frames needs a number of frames from 1 to 1000000000, found \"12x\""},
        BadCase{"FramesTwice", {"--frames", "5", "--frames", "6"}, "--frames is given twice"},
        BadCase{"ScreenshotWithoutValue",
                {"--headless", "--screenshot"},
                "--screenshot needs FRAME:FILE.png, with FRAME from 1 to 1000000000"},
        BadCase{"ScreenshotWithoutFrame",
                {"--headless", "--screenshot", "shot.png"},
                "--screenshot needs FRAME:FILE.png, with FRAME from 1 to 1000000000, found \"shot.png\""},
        BadCase{"ScreenshotFrameZero",
                {"--headless", "--screenshot", "0:shot.png"},
                "--screenshot needs FRAME:FILE.png, with FRAME from 1 to 1000000000, found \"0:shot.png\""},
        BadCase{"ScreenshotNotPng",
                {"--headless", "--screenshot", "3:shot.jpg"},
                "--screenshot writes PNG files only: the file name must end in .png, found \"3:shot.jpg\""},
        BadCase{"ScreenshotWithoutFile",
                {"--headless", "--screenshot", "3:"},
                "--screenshot writes PNG files only: the file name must end in .png, found \"3:\""},
        BadCase{"ScreenshotNeedsHeadless",
                {"--screenshot", "3:shot.png"},
                "--screenshot needs --headless: only the headless backend keeps its frames"},
        BadCase{"InputWithoutFile", {"--headless", "--input"}, "--input needs the file of an input script"},
        BadCase{
            "InputTwice", {"--headless", "--input", "a.txt", "--input", "b.txt"}, "--input is given twice"},
        BadCase{"InputNeedsHeadless",
                {"--input", "a.txt"},
                "--input needs --headless: scripted input drives the headless backend only"},
        BadCase{"CaptureNeedsHeadless",
                {"--audio-capture", "out.wav"},
                "--audio-capture needs --headless: the headless backend pulls the sound itself"},
        BadCase{"CaptureNeedsAWavFile",
                {"--headless", "--audio-capture", "out.mp3"},
                "--audio-capture needs a WAV file name ending in .wav, found \"out.mp3\""},
        BadCase{"UnknownOption", {"Game", "--headles"}, "unknown option \"--headles\""},
        BadCase{"DataFolderOptionWithoutValue", {"Game", "-f"}, "-f needs the name of the game's data folder"},
        BadCase{"DataFolderOptionEmpty", {"Game", "-f", ""}, "-f needs the name of the game's data folder, found \"\""},
        BadCase{"DataFolderOptionGivenAHarnessOption",
                {"Game", "-f", "--headless"},
                "-f needs the name of the game's data folder, found the option \"--headless\""},
        BadCase{"DataFolderOptionGivenItself", {"-f", "-f", "Data"}, "-f needs the name of the game's data folder, found the option \"-f\""},
        BadCase{"DataFolderOptionGivenHelp", {"-f", "-h"}, "-f needs the name of the game's data folder, found the option \"-h\""},
        BadCase{"MissingFolderPath", {"/no/such/game"}, "no such game folder: /no/such/game"},
        BadCase{"MissingRelativeFolderPath", {"Test_Of_Main", "games/Nope"}, "no such game folder: games/Nope"},
        BadCase{"BackslashPath", {"Nope\\Game"}, "no such game folder: Nope\\Game"},
        BadCase{"FileInPlaceOfAFolder",
                {"../bare/a-file"},
                "not a folder: ../bare/a-file (give the folder that holds the game)"},
        BadCase{"FileNamedWithoutASlash", {"notes.txt"}, "not a folder: notes.txt (give the folder that holds the game)"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(LaunchOptions, WithNoGameAnywhereThereIsNoGameFolder) {
  LaunchFolders folders;
  LaunchOptions options;
  std::string error;
  // The current folder is "bare" here, because the usual "cwd" holds game data and would be
  // picked.
  const LaunchEnvironment environment = folders.Environment("build-tree", "bare");
  // Finding no game is not an error of the command line: parsing succeeds, and the caller has to
  // check for an empty game folder before it starts anything.
  ASSERT_TRUE(ParseLaunchOptions({"Test_Of_Main"}, environment, options, error)) << error;
  EXPECT_TRUE(options.gameFolder.empty());
  // The message must name both folders that were searched and show how to give one, so that the
  // player can tell where a game was expected.
  const std::string message = NoGameMessage(environment);
  EXPECT_NE(message.find(folders.Path("build-tree").string()), std::string::npos) << message;
  EXPECT_NE(message.find(folders.Path("bare").string()), std::string::npos) << message;
  EXPECT_NE(message.find("vizu GAME_FOLDER"), std::string::npos) << message;
}

TEST(LaunchOptions, HelpIsAnOption) {
  LaunchFolders folders;
  LaunchOptions options;
  std::string error;
  for (const char* help : {"--help", "-h"}) {
    // Fresh options for each spelling, so that "-h" cannot pass on a flag left by "--help". The
    // outer options stay untouched until the version check after the loop.
    LaunchOptions options;
    ASSERT_TRUE(ParseLaunchOptions({help}, folders.Environment("bare"), options, error)) << error;
    EXPECT_TRUE(options.showHelp) << help;
    EXPECT_FALSE(options.showVersion) << help;
  }
  ASSERT_TRUE(ParseLaunchOptions({"--version"}, folders.Environment("bare"), options, error)) << error;
  EXPECT_TRUE(options.showVersion);
}

TEST(LaunchOptions, ThisProcessKnowsItsProgramFolder) {
  // Even with a null argument the program folder must come out absolute and exist, as the search
  // for game data beside the program builds on it.
  const LaunchEnvironment environment = LaunchEnvironment::OfThisProcess(nullptr);
  EXPECT_TRUE(environment.programFolder.is_absolute());
  EXPECT_TRUE(std::filesystem::is_directory(environment.programFolder));
  EXPECT_EQ(environment.currentFolder, std::filesystem::current_path());
}

}  // namespace
}  // namespace shell
