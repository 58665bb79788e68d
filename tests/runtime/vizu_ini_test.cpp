// "Vizu.ini": written with CR LF line ends, read back, and read leniently.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/system_language.h"
#include "fake_kit.h"
#include "game_folder_fixture.h"
#include "runtime/vizu_ini.h"
#include "stand_ins.h"

namespace {

// Checks that the settings file survives a round trip and that reading copes with whatever stands
// in its place. Five values pass through the parameters of the write and read calls or come back
// in this struct, while the others live in globals. Those globals outlast a test, so the fixture
// resets them before and after each one. Tests plant odd values before a read, so a value that was
// never set cannot pass for one that was read. The later tests cover failed writes, the client
// size, and pipes, links, folders or oversized files under the settings file's name.
struct ReadBack {
  int32_t start = -9, softMode = -9, windowMode = -9, seAndBgm = -9, frameSkip = -9;
};

class VizuIniTest : public runtime_testing::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ResetVizuIniSettings();
    savedLanguage_ = g_systemLanguage;
    // The old language is saved just before this, so that TearDown can put it back for the tests
    // that follow.
    SetSystemLanguage(LANGUAGE_JAPANESE);  // the catalogue gives the template unchanged
  }
  void TearDown() override {
    SetSystemLanguage(savedLanguage_);
    ResetVizuIniSettings();
    GameFolderTest::TearDown();
  }

  ReadBack Read() {
    ReadBack values;
    // The expected result is 1 even when the file is missing, damaged or replaced by something
    // else, so the tests of defaults check this too.
    EXPECT_EQ(ReadVizuIni(values.start, values.softMode, values.windowMode, values.seAndBgm, values.frameSkip), 1);
    return values;
  }

  // Reads a file that holds `text`.
  ReadBack ReadText(const std::string& text) {
    game_.Write("Vizu.ini", text);
    return Read();
  }

  int32_t savedLanguage_ = 0;
};

TEST_F(VizuIniTest, TheWrittenFileHasCrLfLinesAndReadsBackWhole) {
  g_softModeFlag = 1;
  g_windowModeFlag = -1;
  g_seAndBgm = 2;
  g_proxy = "proxy.example";
  g_proxyPort = "8080";
  g_screenShotFlag = 0;
  g_f12Reset = 0;
  g_displayNumber = 2;
  g_oldDirectXUse = 1;
  g_clipBoardUse = 0;
  g_mainTextToClipBoard = 1;
  g_selectedTextToClipBoardF2 = 1;

  // Only Start and FrameSkip are passed in; the other values in the file come from the globals set
  // above.
  ASSERT_TRUE(WriteVizuIni(1, 2));

  // The SEandBGM line carries a remark after its value. Reading it back still gives 2, because
  // only the value's own width is taken.
  EXPECT_EQ(game_.Read("Vizu.ini"),
            "[DEFAULT]\r\nStart=1\r\nSoftModeFlag=1\r\nWindowModeFlag=-1\r\n"
            "SEandBGM=2  # 0:SE\uFF65BGM\u306A\u3057 1:SE\u306E\u307F 2:BGM\u306E\u307F 3:SE+BGM\u3042\u308A\r\n"
            "FrameSkip=2\r\nProxy=proxy.example\r\nProxyPort=8080\r\nScreenShotFlag=0\r\nF12_Reset=0\r\n"
            "Display_Number=2\r\nOld_DirectX_Use=1\r\nClipBoard_Use=0\r\nMainText_to_ClipBoard=1\r\n"
            "SelectedText_to_ClipBoard_F2=1\r\n");

  // Puts the globals back to their defaults, so the checks below can pass only on what the file
  // supplies.
  ResetVizuIniSettings();
  const ReadBack values = Read();
  EXPECT_EQ(values.start, 1);
  EXPECT_EQ(values.softMode, 1);
  EXPECT_EQ(values.windowMode, -1);
  EXPECT_EQ(values.seAndBgm, 2);
  EXPECT_EQ(values.frameSkip, 2);
  EXPECT_EQ(g_proxy, "proxy.example");
  EXPECT_EQ(g_proxyPort, "8080");
  EXPECT_EQ(g_screenShotFlag, 0);
  EXPECT_EQ(g_f12Reset, 0);
  EXPECT_EQ(g_displayNumber, 2);
  EXPECT_EQ(g_oldDirectXUse, 1);
  EXPECT_EQ(g_clipBoardUse, 0);
  EXPECT_EQ(g_mainTextToClipBoard, 1);
  EXPECT_EQ(g_selectedTextToClipBoardF2, 1);
}

TEST_F(VizuIniTest, AMissingFileGivesEveryDefault) {
  // These stale values must be overwritten by the defaults, although there is no file to read.
  g_screenShotFlag = 0;
  g_proxy = "stale";
  const ReadBack values = Read();
  EXPECT_EQ(values.start, 0);
  EXPECT_EQ(values.softMode, 0);
  EXPECT_EQ(values.windowMode, 1);
  EXPECT_EQ(values.seAndBgm, 3);
  EXPECT_EQ(values.frameSkip, 0);
  EXPECT_EQ(g_screenShotFlag, 1);
  EXPECT_EQ(g_proxy, "");
  EXPECT_EQ(g_clipBoardUse, 1);
}

TEST_F(VizuIniTest, ValuesAreTakenByTheirWidthAfterSpacesAreDropped) {
  // This value is two characters wide, so the sign is kept. The flags below take one character: 10
  // gives 1, and 12 gives 1.
  EXPECT_EQ(ReadText("WindowModeFlag = -1\r\n").windowMode, -1);
  EXPECT_EQ(ReadText("SoftModeFlag=10\r\n").softMode, 1);
  EXPECT_EQ(ReadText("SEandBGM=12\r\n").seAndBgm, 1);
  // An empty value gives 0 and does not reach into the next line for its digit.
  EXPECT_EQ(ReadText("Start=\r\nSoftModeFlag=1\r\n").start, 0);
  EXPECT_EQ(ReadText("Start= 1\r\n").start, 1);
  EXPECT_EQ(ReadText("FrameSkip=1\r\nFrameSkip=2\r\n").frameSkip, 1);  // the first one counts
  // A number too large for 32 bits stops at the largest int32_t.
  EXPECT_EQ(ReadText("Start=99999999999999\r\n").start, 2147483647);
}

TEST_F(VizuIniTest, DamagedLinesAndUnknownKeysDisturbNothingElse) {
  const ReadBack values = ReadText("[DEFAULT]\r\nSEandBGM=x\r\nColour=7\r\ngarbage\x01\xFF\r\nFrameSkip=2\r\nSoftModeFlag=");
  // A key that is present with an unusable value gives 0, not the default of 3 that a missing key
  // gives.
  EXPECT_EQ(values.seAndBgm, 0);
  EXPECT_EQ(values.frameSkip, 2);
  EXPECT_EQ(values.softMode, 0);  // the key ends the text
  EXPECT_EQ(values.windowMode, 1);
}

TEST_F(VizuIniTest, ProxyLinesLoseOnlyTheirCarriageReturn) {
  ReadText("Proxy=host:8080\r\nProxyPort=3128\r\n");
  EXPECT_EQ(g_proxy, "host:8080");
  EXPECT_EQ(g_proxyPort, "3128");
  // The last character is dropped without a check that it is a carriage return, so 81X becomes 81.
  ReadText("Proxy=\r\nProxyPort=81X");  // no line feed: the last character goes
  EXPECT_EQ(g_proxy, "");
  EXPECT_EQ(g_proxyPort, "81");
}

TEST_F(VizuIniTest, AFileThatCannotBeWrittenIsReportedAndLeftAlone) {
  runtime_testing::ScopedFakeKit kit;
  // The folder does not exist, so the write has nowhere to go.
  SetProgramFolder(folder_ + "missing/");
  EXPECT_FALSE(WriteVizuIni(0, 0));
  ASSERT_EQ(kit.messageBoxes().size(), 1u);
  EXPECT_NE(kit.messageBoxes()[0].text.find("Vizu.ini"), std::string::npos);
}

TEST_F(VizuIniTest, AFailingFileIsReportedOnceAStart) {
  runtime_testing::ScopedFakeKit kit;
  SetProgramFolder(folder_ + "missing/");
  // The record of having warned outlives a single write, so it is cleared here to make the count
  // start from none.
  ResetVizuIniWriteWarning();
  // Start-up writes twice and shutdown once.
  for (int write = 0; write < 3; ++write) EXPECT_FALSE(WriteVizuIni(write == 0 ? 1 : 0, 0));
  EXPECT_EQ(kit.messageBoxes().size(), 1u);
  // Stands for a new program start, after which one more failure is reported.
  ResetVizuIniWriteWarning();
  EXPECT_FALSE(WriteVizuIni(0, 0));
  EXPECT_EQ(kit.messageBoxes().size(), 2u) << "the next start tells the player again";
}

// The client size the game set is found at the next start, also when it
// set only one side; a size never set adds no lines to the file.
TEST_F(VizuIniTest, TheClientSizeIsKeptSideBySide) {
  struct Case {
    const char* what;
    int32_t width, height;
    bool written;
  };
  for (const Case& c : {Case{"both", 400, 300, true}, Case{"the width alone", 400, 0, true},
                        Case{"the height alone", 0, 300, true}, Case{"neither", 0, 0, false}}) {
    ResetVizuIniSettings();
    g_clientWidth = c.width;
    g_clientHeight = c.height;
    ASSERT_TRUE(WriteVizuIni(0, 0)) << c.what;
    // Only the width's line is looked for, also when the height alone is set: one side that is not
    // 0 is enough to write it.
    EXPECT_EQ(game_.Read("Vizu.ini").find("ClientWidth=") != std::string::npos, c.written) << c.what;

    // Neither side is ever -7 in the cases, so the read must set both, to 0 when the file has no
    // such lines.
    g_clientWidth = g_clientHeight = -7;
    Read();
    EXPECT_EQ(g_clientWidth, c.width) << c.what;
    EXPECT_EQ(g_clientHeight, c.height) << c.what;
  }
}

// Settings that differ from every default they set.
constexpr std::string_view kPlantedSettings = "SEandBGM=1\r\nFrameSkip=2\r\nProxy=planted\r\n";

class VizuIniStandInTest : public VizuIniTest, public ::testing::WithParamInterface<testing_support::StandIn> {
 protected:
  // A second folder apart from the game's, handed to PlantStandIn along with the settings path.
  testing_support::TempFolder outside_;
};

TEST_P(VizuIniStandInTest, AnythingButARegularFileWithinTheLimitGivesTheDefaults) {
  const std::filesystem::path settings = game_.path() / VIZU_INI_FILE_NAME;
  testing_support::PlantStandIn(GetParam(), settings, outside_.path(), kPlantedSettings, VIZU_INI_SIZE_LIMIT);
  ReadBack values;
  // Opening a pipe for reading can block until a writer appears, so the read runs under a time
  // limit.
  EXPECT_TRUE(testing_support::EndsWithin([&] { values = Read(); }, settings)) << "the start waited on the pipe";
  // The planted settings would give 1, 2 and "planted", so these defaults show that they were not
  // used.
  EXPECT_EQ(values.seAndBgm, 3);
  EXPECT_EQ(values.frameSkip, 0);
  EXPECT_EQ(g_proxy, "");
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, VizuIniStandInTest,
    ::testing::Values(testing_support::StandIn::Pipe, testing_support::StandIn::LinkInside,
                      testing_support::StandIn::LinkOutside, testing_support::StandIn::DanglingLink,
                      testing_support::StandIn::Folder, testing_support::StandIn::Oversized),
    [](const auto& info) { return testing_support::NameOf(info.param); });

TEST_F(VizuIniTest, AFileOfTheLimitsSizeIsReadFromItsStart) {
  std::string text(kPlantedSettings);
  // Pads the text with line feeds to exactly the limit, which is still accepted. The settings stay
  // at the front.
  text.resize(VIZU_INI_SIZE_LIMIT, '\n');
  const ReadBack values = ReadText(text);
  EXPECT_EQ(values.seAndBgm, 1);
  EXPECT_EQ(values.frameSkip, 2);
  EXPECT_EQ(g_proxy, "planted");
}

TEST_F(VizuIniTest, WritingReplacesTheOldFile) {
  // The old file is far longer than the new text, so any of it left over would show in the size
  // check below.
  game_.Write("Vizu.ini", std::string(6000, 'x'));
  ASSERT_TRUE(WriteVizuIni(0, 0));
  EXPECT_TRUE(game_.Read("Vizu.ini").starts_with("[DEFAULT]\r\nStart=0\r\n"));
  EXPECT_LT(game_.Read("Vizu.ini").size(), 1000u);
}

}  // namespace
