// The font cache: default faces by language with the installed test faked,
// the smoothing table, handle look-up and growth, the clear after more than
// 100 handles, the failure path that reports and falls back to the default
// face, and the slot faces a save puts back.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/message_catalog.h"
#include "fake_font_host.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "temp_folder.h"
#include "text/font_cache.h"

namespace {

using platform::FontType;
using text_testing::FakeFontHost;
using text_testing::FakeFontKit;

// Keeps the raw report text with its line feeds and counts the save flushes. Both are held by
// reference so that the test can read them after the host has been handed over.
class RecordingReportHost final : public ErrorReportHost {
 public:
  explicit RecordingReportHost(std::vector<std::string>& reports, int& flushes) : reports_(reports), flushes_(flushes) {}
  void SetLastErrorText(const std::string& text) override { reports_.push_back(text); }
  void FlushPendingSaves() override { ++flushes_; }

 private:
  std::vector<std::string>& reports_;
  int& flushes_;
};

// The cache is one global object, so it is replaced by a new one before and after each test. The
// hosts refer to fields of this fixture and are removed in TearDown, while those fields still
// exist.
class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_vizuFolder = game_.path().string() + "/";
    InstallFontCacheHost(std::make_unique<FakeFontHost>(kit_));
    InstallErrorReportHost(std::make_unique<RecordingReportHost>(reports_, flushes_));
    g_fontCache = Vizu_FontCache();
  }
  void TearDown() override {
    InstallFontCacheHost(nullptr);
    InstallErrorReportHost(nullptr);
    g_fontCache = Vizu_FontCache();
    g_vizuFolder.clear();
  }

  testing_support::TempFolder game_;
  FakeFontKit kit_;
  std::vector<std::string> reports_;
  int flushes_ = 0;
};

// --- Default faces by language ---------------------------------------------

struct LanguageCase {
  int8_t charCodeType;
  std::vector<std::string> installed;
  std::string expected;
  const char* name;
};

// GoogleTest finds this function by its parameter type and prints the row's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class DefaultFaceByLanguage : public FontCacheTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(DefaultFaceByLanguage, IsTheFirstInstalledFaceOfTheList) {
  // The language and the installed faces have to be in the kit first, since SelectDefaultFonts
  // asks the host for them while it runs.
  kit_.charCodeType = GetParam().charCodeType;
  kit_.installed.insert(GetParam().installed.begin(), GetParam().installed.end());
  SelectDefaultFonts();
  // The chosen face has to reach three places: the cache, the kit's own default, and the fifth
  // slot kept in the system state.
  EXPECT_EQ(g_fontCache.defaultFace, GetParam().expected);
  EXPECT_EQ(kit_.defaultFace, GetParam().expected);
  EXPECT_EQ(kit_.system.fifthSlotFace, GetParam().expected);
}

// When nothing from a list is installed, a face is still named: MS Gothic for Japanese, Arial for
// English. Zero and negative types count as Japanese, and 105 counts as English like 5. Type 9 has
// no list, so the default stays empty even with Arial installed.
INSTANTIATE_TEST_SUITE_P(
    Languages, DefaultFaceByLanguage,
    ::testing::Values(
        LanguageCase{1, {}, "MS Gothic", "JapaneseWithNoneInstalled"},
        LanguageCase{1, {"Meiryo"}, "Meiryo", "JapaneseWithMeiryo"},
        LanguageCase{0, {"Yu Gothic UI", "Meiryo"}, "Yu Gothic UI", "JapaneseZeroPrefersYuGothic"},
        LanguageCase{-7, {"Meiryo"}, "Meiryo", "NegativeIsJapanese"},
        LanguageCase{2, {}, "Malgun Gothic", "KoreanWithNoneInstalled"},
        LanguageCase{2, {"Gulim"}, "Gulim", "KoreanWithGulimOnly"},
        LanguageCase{3, {"新細明體"}, "新細明體", "TraditionalChineseLastOfList"},
        LanguageCase{3, {}, "Microsoft JhengHei", "TraditionalChineseWithNoneInstalled"},
        LanguageCase{4, {"SimSun", "中易宋体"}, "SimSun", "SimplifiedChineseWithSimSun"},
        LanguageCase{4, {}, "Microsoft YaHei", "SimplifiedChineseWithNoneInstalled"},
        LanguageCase{5, {"System"}, "System", "EnglishWithSystemOnly"},
        LanguageCase{5, {}, "Arial", "EnglishWithNoneInstalled"},
        LanguageCase{105, {"Segoe UI"}, "Segoe UI", "HundredAndFiveIsEnglish"},
        LanguageCase{6, {"MS Serif"}, "MS Serif", "WesternWithMsSerif"},
        LanguageCase{7, {}, "Arial", "OthersWithNoneInstalled"},
        LanguageCase{9, {"Arial"}, "", "NineChoosesNothing"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST_F(FontCacheTest, ALanguageWithoutAListKeepsThePreviousDefault) {
  kit_.charCodeType = 2;
  SelectDefaultFonts();
  kit_.charCodeType = 9;
  SelectDefaultFonts();
  // Type 9 chooses nothing, so the Korean face from the first call must still stand; clearing it
  // would leave the empty slots without a face.
  EXPECT_EQ(g_fontCache.defaultFace, "Malgun Gothic");
}

TEST_F(FontCacheTest, EmptySlotsGetTheDefaultFaceAndTheKitItsDefaults) {
  kit_.slotFaceNames[1] = "MyFace";
  kit_.installed = {"Meiryo"};
  SelectDefaultFonts();
  // Slot 1 keeps the name from the basic settings although that face is not installed. Only the
  // slots without a name are filled with the default.
  EXPECT_EQ(g_fontCache.slotFaces, (std::vector<std::string>{"Meiryo", "MyFace", "Meiryo", "Meiryo"}));
  EXPECT_EQ(kit_.defaultSize, 10);
  EXPECT_EQ(kit_.defaultThickness, 5);
  // 65001 is the Windows code page number for UTF-8.
  EXPECT_EQ(g_fontCache.charCode, 65001);
  EXPECT_EQ(kit_.deleteAlls, 1);  // the cache was cleared
  // Each vector is indexed by font size, so 200 entries cover sizes 0 to 199 before one has to
  // grow.
  EXPECT_EQ(g_fontCache.handles[0].size(), 200u);
}

TEST_F(FontCacheTest, WithNoDefaultFaceEmptySlotsStayEmpty) {
  kit_.charCodeType = 9;
  SelectDefaultFonts();
  EXPECT_EQ(g_fontCache.slotFaces, (std::vector<std::string>(4, "")));
}

// --- Smoothing --------------------------------------------------------------

struct SmoothingCase {
  int8_t mode;
  FontType plain, edge;
  // Expected value when the form was 1 before the call; the next field is for a start at 0. If the
  // two differ, the mode leaves the form alone.
  int32_t antialiasDefault;  // starting from 1 then from 0
  int32_t antialiasFromZero;
  int32_t renderScale;
  const char* name;
};

void PrintTo(const SmoothingCase& c, std::ostream* out) { *out << c.name; }

class SmoothingTable : public FontCacheTest, public ::testing::WithParamInterface<SmoothingCase> {};

TEST_P(SmoothingTable, SetsTypesFormAndScale) {
  const SmoothingCase& c = GetParam();
  // Starting from both values separates a mode that sets the form from one that keeps it: mode 1
  // ends at 0 from either start, while modes 2 and 3 end where they began.
  for (const int32_t before : {1, 0}) {
    // The fields are put back before each run, because the run before may have changed them and
    // mode 3 is expected to leave both types untouched.
    g_fontCache.plainFontType = FontType::Antialiased;
    g_fontCache.edgeFontType = FontType::AntialiasedOutlined;
    g_fontCache.antialiasDefault = before;
    g_fontCache.renderScale = 200;
    kit_.smoothing = c.mode;
    SelectDefaultFonts();
    EXPECT_EQ(g_fontCache.plainFontType, c.plain);
    EXPECT_EQ(g_fontCache.edgeFontType, c.edge);
    EXPECT_EQ(g_fontCache.antialiasDefault, before == 1 ? c.antialiasDefault : c.antialiasFromZero);
    EXPECT_EQ(g_fontCache.renderScale, c.renderScale);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SmoothingTable,
    ::testing::Values(
        SmoothingCase{0, FontType::Antialiased, FontType::AntialiasedOutlined, 1, 1, 100, "Antialiased"},
        SmoothingCase{1, FontType::Plain, FontType::PlainOutlined, 0, 0, 100, "Plain"},
        SmoothingCase{2, FontType::Plain, FontType::PlainOutlined, 1, 0, 200, "PlainAtDoubleScaleKeepsTheForm"},
        SmoothingCase{3, FontType::Antialiased, FontType::AntialiasedOutlined, 1, 0, 100, "OtherChangesOnlyTheScale"}),
    [](const ::testing::TestParamInfo<SmoothingCase>& info) { return std::string(info.param.name); });

// --- Handles ----------------------------------------------------------------

class HandleLookup : public FontCacheTest {
 protected:
  // The slot name and the installed face are set before the defaults are chosen, so slot 2 is
  // "Slot Two" and the other slots become "Meiryo".
  void SetUp() override {
    FontCacheTest::SetUp();
    kit_.slotFaceNames[2] = "Slot Two";
    kit_.installed = {"Meiryo"};
    SelectDefaultFonts();
  }
};

TEST_F(HandleLookup, AHandleIsMadeOnceAndThicknessIsNotPartOfTheKey) {
  const int32_t first = g_fontCache.GetHandle(2, 24, 5, 0, 1);
  // Asks for thickness 9 and gets the font that was made with 5, because the look-up goes by slot,
  // size, outline width and form only.
  EXPECT_EQ(g_fontCache.GetHandle(2, 24, 9, 0, 1), first);
  ASSERT_EQ(kit_.made.size(), 1u);
  EXPECT_EQ(kit_.made[0].face, "Slot Two");
  EXPECT_EQ(kit_.made[0].size, 24);
  EXPECT_EQ(kit_.made[0].thickness, 5);
  EXPECT_EQ(kit_.made[0].type, FontType::Antialiased);
  EXPECT_EQ(kit_.made[0].outlineWidth, 0);
  EXPECT_EQ(g_fontCache.handleCount, 1);
}

TEST_F(HandleLookup, FormsAndOutlineWidthsChooseTypesAndEntries) {
  g_fontCache.GetHandle(0, 16, 5, 0, 0);
  g_fontCache.GetHandle(0, 16, 5, 3, 0);
  g_fontCache.GetHandle(0, 16, 5, 3, 1);
  g_fontCache.GetHandle(0, 16, 5, 3, -1);  // configured: antialiased (mode 0), the same entry as form 1
  // Four requests make three fonts: the form or the outline width differs in the first three, and
  // the fourth resolves to the third one's entry.
  ASSERT_EQ(kit_.made.size(), 3u);
  EXPECT_EQ(kit_.made[0].type, FontType::Plain);
  EXPECT_EQ(kit_.made[1].type, FontType::PlainOutlined);
  EXPECT_EQ(kit_.made[1].outlineWidth, 3);
  EXPECT_EQ(kit_.made[2].type, FontType::AntialiasedOutlined);
}

TEST_F(HandleLookup, TheConfiguredFormUsesTheConfiguredTypes) {
  // Mode 2 changes the types to plain but leaves the form at 1, so the type a font is made with
  // and the entry it is stored under no longer match.
  kit_.smoothing = 2;  // plain types, form left antialiased
  SelectDefaultFonts();
  g_fontCache.GetHandle(0, 16, 5, 2, -1);
  ASSERT_EQ(kit_.made.size(), 1u);
  EXPECT_EQ(kit_.made[0].type, FontType::PlainOutlined);
  // Stored under the antialiased form: form 1 finds it.
  EXPECT_EQ(g_fontCache.GetHandle(0, 16, 5, 2, 1), 1);
}

TEST_F(HandleLookup, ALargeSizeGrowsItsVector) {
  const int32_t handle = g_fontCache.GetHandle(1, 250, 5, 0, 1);
  // The index is slot * 20 + outline width * 2 + form, here 21. Size 250 lies past the first 200
  // entries, so the vector grows to 251, just enough for that index.
  EXPECT_EQ(g_fontCache.handles[1 * 20 + 0 * 2 + 1].size(), 251u);
  EXPECT_EQ(g_fontCache.handles[1 * 20 + 0 * 2 + 1][250], handle);
  EXPECT_EQ(g_fontCache.GetHandle(1, 250, 5, 0, 1), handle);
}

TEST_F(HandleLookup, MoreThanAHundredHandlesClearTheTableBeforeTheNextLookUp) {
  const int32_t first = g_fontCache.GetHandle(0, 1, 5, 0, 1);
  // Sizes 1 to 101 make 101 handles. The count is tested at the start of a look-up, so the last of
  // them still goes in and the table is cleared only by the next call.
  for (int32_t size = 2; size <= 101; ++size) g_fontCache.GetHandle(0, size, 5, 0, 1);
  EXPECT_EQ(g_fontCache.handleCount, 101);
  const int deleteAllsBefore = kit_.deleteAlls;
  // Even a handle already in the table is made again.
  const int32_t again = g_fontCache.GetHandle(0, 1, 5, 0, 1);
  // The fake never gives a handle number twice, so a different number proves that the font was
  // made again.
  EXPECT_NE(again, first);
  EXPECT_EQ(kit_.deleteAlls, deleteAllsBefore + 1);
  // The count starts again at the clear, leaving only the font just made.
  EXPECT_EQ(g_fontCache.handleCount, 1);
}

TEST_F(HandleLookup, AHundredHandlesDoNotClear) {
  for (int32_t size = 1; size <= 100; ++size) g_fontCache.GetHandle(0, size, 5, 0, 1);
  const int deleteAllsBefore = kit_.deleteAlls;
  // The limit is more than 100, so at exactly 100 the table stays, and this look-up finds size 1
  // without making a font.
  g_fontCache.GetHandle(0, 1, 5, 0, 1);
  EXPECT_EQ(kit_.deleteAlls, deleteAllsBefore);
}

TEST_F(HandleLookup, AFailureClearsOnceAndTriesAgain) {
  kit_.failingFaces = {"Slot Two"};
  // The first attempt fails and the second succeeds, so the clear and retry are enough and no
  // report is due.
  kit_.failuresLeft = 1;
  const int deleteAllsBefore = kit_.deleteAlls;
  const int32_t handle = g_fontCache.GetHandle(2, 300, 5, 0, 1);
  EXPECT_GT(handle, 0);
  EXPECT_EQ(kit_.deleteAlls, deleteAllsBefore + 1);
  // The clear brings the vectors back to their starting length, so the entry for size 300 has to
  // be made room for a second time; writing to it without growing would go past the end.
  EXPECT_EQ(g_fontCache.handles[2 * 20 + 1].size(), 301u);  // grown again after the clear
  EXPECT_EQ(g_fontCache.handles[2 * 20 + 1][300], handle);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(HandleLookup, AFaceThatCannotBeMadeIsReportedAndFallsBackToTheDefaultForGood) {
  // failuresLeft stays at -1, so the face fails on the retry after the clear as well, and that
  // leads to the report and the fallback.
  kit_.failingFaces = {"Slot Two"};
  const int32_t handle = g_fontCache.GetHandle(2, 20, 5, 1, 1);
  EXPECT_GT(handle, 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], "Slot Two\nThis font was not generable.\n");
  EXPECT_EQ(flushes_, 1);
  EXPECT_EQ(g_fontCache.slotFaces[2], "Meiryo");
  // Failed attempts are not recorded, so the one entry is the default face, made with the type and
  // outline width that were asked for.
  ASSERT_EQ(kit_.made.size(), 1u);
  EXPECT_EQ(kit_.made[0].face, "Meiryo");
  EXPECT_EQ(kit_.made[0].type, FontType::AntialiasedOutlined);
  EXPECT_EQ(kit_.made[0].outlineWidth, 1);
  // The slot now names the default face, so another size succeeds straight away and the user is
  // not told a second time.
  g_fontCache.GetHandle(2, 21, 5, 1, 1);
  EXPECT_EQ(reports_.size(), 1u);
}

// A face the kit could not make for want of memory is told as such, with
// the face, and falls back to the default as any face that cannot be made.
TEST_F(HandleLookup, AFaceThatCannotGetItsMemoryIsToldAsWantOfMemory) {
  kit_.failingFaces = {"Slot Two"};
  kit_.failForMemory = true;
  const int32_t handle = g_fontCache.GetHandle(2, 20, 5, 1, 1);
  EXPECT_GT(handle, 0);
  ASSERT_EQ(reports_.size(), 1u);
  // The message comes first and the face second, the other way round from the report for a face
  // that fails for other reasons.
  EXPECT_EQ(reports_[0],
            GetCatalogText("【メモリ不足】フォントの作成に必要なメモリを確保できなかったため、既定のフォントで表示します") +
                "\nSlot Two\n");
  EXPECT_EQ(g_fontCache.slotFaces[2], "Meiryo");
}

// --- Slot faces from a save ---------------------------------------------------

class SlotFaces : public FontCacheTest {
 protected:
  void SetUp() override {
    FontCacheTest::SetUp();
    // "Data Face" is deliberately not among the installed faces, so the tests can show that it is
    // used as the fallback without that check.
    kit_.slotFaceNames[1] = "Data Face";
    kit_.installed = {"Meiryo", "Saved Face"};
    SelectDefaultFonts();
  }
};

TEST_F(SlotFaces, AnInstalledFaceIsTaken) {
  const int deleteAllsBefore = kit_.deleteAlls;
  EXPECT_TRUE(g_fontCache.SetSlotFace(1, "Saved Face"));
  EXPECT_EQ(g_fontCache.slotFaces[1], "Saved Face");
  EXPECT_EQ(kit_.system.fontFaces[1], "Saved Face");
  EXPECT_EQ(kit_.system.fontFaceStates[1], 1);
  // Handles already in the table may have been made with the slot's old face, so a change of face
  // clears them.
  EXPECT_EQ(kit_.deleteAlls, deleteAllsBefore + 1);
}

TEST_F(SlotFaces, AMissingFaceGivesTheDataFaceOrTheDefault) {
  g_fontCache.SetSlotFace(1, "Gone Face");
  // Slot 1 has a name in the basic settings and goes back to it. Slot 3 has none, so the same
  // missing face gives the default there.
  EXPECT_EQ(g_fontCache.slotFaces[1], "Data Face");
  EXPECT_EQ(kit_.system.fontFaceStates[1], -1);
  g_fontCache.SetSlotFace(3, "Gone Face");
  EXPECT_EQ(g_fontCache.slotFaces[3], "Meiryo");
  EXPECT_EQ(kit_.system.fontFaceStates[3], -1);
  // The wanted name is kept in the system state although the face is missing; state -1 marks that
  // it is not the one in use.
  EXPECT_EQ(kit_.system.fontFaces[3], "Gone Face");
}

TEST_F(SlotFaces, AnEmptyFaceHasStateZero) {
  // Gives the slot a face and state 1 first, so the empty name has something to replace.
  g_fontCache.SetSlotFace(0, "Saved Face");
  g_fontCache.SetSlotFace(0, "");
  EXPECT_EQ(kit_.system.fontFaceStates[0], 0);
  EXPECT_EQ(g_fontCache.slotFaces[0], "Meiryo");
}

TEST_F(SlotFaces, TheFifthSlotKeepsItsFaceInTheSystemState) {
  // slotFaces holds only slots 0 to 3, so the face for index 4 goes to a field of its own in the
  // system state.
  g_fontCache.SetSlotFace(4, "Saved Face");
  EXPECT_EQ(kit_.system.fifthSlotFace, "Saved Face");
  EXPECT_EQ(kit_.system.fontFaceStates[4], 1);
  g_fontCache.SetSlotFace(4, "");
  EXPECT_EQ(kit_.system.fontFaceStates[4], 0);
  EXPECT_EQ(kit_.system.fifthSlotFace, "Meiryo");
  // The name and state lists are indexed by slot too, so they need five entries to hold index 4.
  EXPECT_EQ(kit_.system.fontFaces.size(), 5u);
}

}  // namespace
