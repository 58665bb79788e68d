// The two look-ups in both languages, misses, and the language setting.
#include "catalogue/message_catalog.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "catalogue/catalog_format.h"
#include "system_language_guard.h"

namespace {

using CatalogLookup = CatalogLanguageTest;

// The fixture sets no language before a test, so run alone this checks the global's initial value;
// run after another test of the fixture, it checks what that test's TearDown put back.
TEST_F(CatalogLookup, StartsInEnglish) {
  // The look-ups made before start-up sets the language (default titles)
  // must come out in English.
  EXPECT_EQ(g_systemLanguage, LANGUAGE_ENGLISH);
  EXPECT_EQ(GetCatalogText("新規ゲーム名"), "New Vizu Name");
}

// Both functions are asked for the same key before and after each change, so one that held on to
// the language or the text of its first call would fail at the Japanese step or on the way back to
// English.
TEST_F(CatalogLookup, BothFunctionsFollowALanguageChange) {
  EXPECT_EQ(GetCatalogText("エラー"), "Error");
  EXPECT_EQ(GetCatalogTextWide("エラー"), u"Error");
  SetSystemLanguage(LANGUAGE_JAPANESE);
  EXPECT_EQ(GetCatalogText("エラー"), "エラー");
  EXPECT_EQ(GetCatalogTextWide("エラー"), u"エラー");
  SetSystemLanguage(LANGUAGE_ENGLISH);
  EXPECT_EQ(GetCatalogText("エラー"), "Error");
  EXPECT_EQ(GetCatalogTextWide("エラー"), u"Error");
}

TEST_F(CatalogLookup, ResultsOutliveLaterLookupsAndLanguageChanges) {
  // Results are values: nothing a later look-up does can change them.
  const std::string first = GetCatalogText("エラー");
  const std::u16string wide = GetCatalogTextWide("エラー");
  for (int i = 0; i < 40; ++i) GetCatalogText("読み込みエラー");
  SetSystemLanguage(LANGUAGE_JAPANESE);
  GetCatalogTextWide("エラー");
  EXPECT_EQ(first, "Error");
  EXPECT_EQ(wide, u"Error");
}

TEST_F(CatalogLookup, MissingKeyGivesErrorStringInBothLanguages) {
  for (int32_t language : {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH}) {
    SetSystemLanguage(language);
    EXPECT_EQ(GetCatalogText("存在しない文章"), "<ERROR STRING>");
    EXPECT_EQ(GetCatalogTextWide("存在しない文章"), u"<ERROR STRING>");
    // A key is matched exactly: one character more or less is a miss.
    EXPECT_EQ(GetCatalogText("エラー "), "<ERROR STRING>");
    // The front part of the key エラー is a miss too, and so is the empty text below, which a search
    // by prefix would find in every row.
    EXPECT_EQ(GetCatalogText("エラ"), "<ERROR STRING>");
    EXPECT_EQ(GetCatalogText(""), "<ERROR STRING>");
  }
}

TEST_F(CatalogLookup, LanguageWithoutTextsMissesEveryKey) {
  // SetSystemLanguage cannot produce such a value, but the global is plain
  // data that a damaged saved state could overwrite; the look-up must then
  // miss rather than guess.
  for (int32_t language : {2, -1}) {
    // Written directly because SetSystemLanguage(2) would store 1 and the bad value would never
    // reach the look-up. 2 and -1 lie just outside the two languages, 0 and 1; TearDown puts
    // English back afterwards.
    g_systemLanguage = language;
    EXPECT_EQ(GetCatalogText("エラー"), "<ERROR STRING>");
    EXPECT_EQ(GetCatalogTextWide("エラー"), u"<ERROR STRING>");
  }
}

TEST_F(CatalogLookup, SetSystemLanguageClampsToTheTwoLanguages) {
  struct Case {
    int32_t requested, stored;
  };
  // Out-of-range requests do not go to the nearest language: -1 is stored as 1, not 0, just as 2
  // and 100 are. Only 0 gives 0, so any unknown value ends up as English.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{-1, 1}, Case{100, 1}}) {
    SetSystemLanguage(c.requested);
    EXPECT_EQ(g_systemLanguage, c.stored) << "requested " << c.requested;
  }
  // Checks the effect as well as the stored number: a request for 2 is kept as 1, and the look-up
  // then finds the English text instead of missing.
  SetSystemLanguage(2);
  EXPECT_EQ(GetCatalogText("エラー"), "Error");
}

// Keys are the same whichever language is set, so a check for a key must not depend on the current
// setting or search the texts of that language.
TEST_F(CatalogLookup, CatalogHasKeyInEveryLanguage) {
  for (int32_t language : {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH}) {
    SetSystemLanguage(language);
    EXPECT_TRUE(CatalogHasKey("エラー"));
    // The key is compared as raw text: its half-width katakana and its unfilled %d are part of it.
    EXPECT_TRUE(CatalogHasKey("ｺﾓﾝ%d/"));
    EXPECT_FALSE(CatalogHasKey("Error"));  // an English text is no key
    EXPECT_FALSE(CatalogHasKey("存在しない文章"));
  }
}

// Rows with a fixed English text, including rows whose
// English is the key itself and rows with backslashes, line breaks and
// full-width characters: each checks that the key and its text were carried
// over byte for byte.
struct EnglishCase {
  // Also becomes the last part of the test's name through the generator at the end of the suite,
  // so it must be unique among the rows and hold only letters, digits or underscores.
  const char* name;
  // Both views point into string literals, which live as long as the program, so the cases can be
  // copied freely; a view of a temporary string would dangle by the time the test runs.
  std::string_view key;
  std::string_view english;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const EnglishCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. The language fixture already derives from
// testing::Test, and TestWithParam would bring in a second copy of that base.
class CatalogEnglish : public CatalogLanguageTest,
                       public ::testing::WithParamInterface<EnglishCase> {};

// Relies on the language being English on entry, then switches to Japanese, where the text of a
// row is its key. A row such as "Delay Reset" thus gives "Reset Delay" first and "Delay Reset"
// after the switch.
TEST_P(CatalogEnglish, GivesItsEnglishText) {
  const EnglishCase& c = GetParam();
  EXPECT_EQ(GetCatalogText(c.key), c.english);
  SetSystemLanguage(LANGUAGE_JAPANESE);
  EXPECT_EQ(GetCatalogText(c.key), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogEnglish,
    ::testing::Values(
        EnglishCase{"Error", "エラー", "Error"},
        EnglishCase{"ArrowLeft", "←", "←"},
        EnglishCase{"ArrowDown", "↓", "↓"},
        EnglishCase{"CommonLocation", "ｺﾓﾝ%d/", "Common%d/"},
        EnglishCase{"LineLocation", "%d行]", "%dline]"},
        EnglishCase{"FontFace", "Meiryo", "MS Gothic"},
        EnglishCase{"Semicolon", ";", ";"},
        EnglishCase{"Colon", ":", ":"},
        EnglishCase{"Comma", ",", ","},
        EnglishCase{"GaugeEmpty", "□ ", "|"},
        EnglishCase{"GaugeFull", "■ ", "/"},
        EnglishCase{"FilledMark", "■", "@"},
        EnglishCase{"NoData", "×NoData", "X NoData"},
        EnglishCase{"NoticeLineBecomesFirstFile",
                    "【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化です！）",
                    "- Map File"},
        EnglishCase{"UserAndSystemDatabaseLine", "・ユーザデータベース・システムデータベース",
                    "- System Database"},
        EnglishCase{"CaptionTemplate", "<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更",
                    "<TITLE><TITLE_PLUS>   <SOFT>   F4:Change Display / F8:Change Info"},
        EnglishCase{"FrameRateCaption",
                    "FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s",
                    "FPS[Screen%d=%I64d.%I64dms<%s>/Inner%d]MouseX%d Y%d/Sprite%d [(%d.%dk)Ev time]=%s"},
        EnglishCase{"DatabaseFileLineBreaks",
                    "データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルがあるか確認してください",
                    "Failed to read database file. Shutting down.Check for file \n\r\n\r%s\r\n"},
        EnglishCase{"QuotedCommonFile", "コモンイベントファイル \"%s\"が破損しています。",
                    "Exception : \"%s\" is broken."},
        EnglishCase{"DelayReset", "Delay Reset", "Reset Delay"},
        EnglishCase{"PictureWatch", "# PictureWatch=> %d <%s>", "# PictureWatch=> %d <%s>"},
        EnglishCase{"ValueWatch", "# ValWatch=>  %d = %s", "# ValWatch=>  %d = %s"},
        EnglishCase{"TypeNameError7",
                    "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)",
                    "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)"},
        EnglishCase{"DownloadPathError",
                    "[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
                    "[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"},
        EnglishCase{"EscapeCodeBackslash", "エラー：\\v[の「]」が見つかりません", "ERROR: Cannot find \\v[ of ]"},
        EnglishCase{"TrigraphLikeText", "[ピクチャ表示] <TRI-??\?>で入力可能な???は DOWN,LEFT,RIGHT,UP のみです",
                    "[Picture Display] The ??? of <TRI-??\?> can only be DOWN,LEFT,RIGHT,UP"},
        EnglishCase{"ReloadGraphicKeepsLineFeed", "■ReLoadGraphic error:ファイル %s が見つかりません\n%s",
                    "ReLoadGraphic ERROR: Cannot locate file %s \n%s"},
        EnglishCase{"ZoomFullWidthPercent",
                    "　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)",
                    "  Opacity:%d / Angle:%d / Zoom X%d％ Y%d％ /Frame:rest %d (Delay:%d)"}),
    [](const ::testing::TestParamInfo<EnglishCase>& info) { return std::string(info.param.name); });

// The expected text is derived from the key rather than written out, so every other byte must
// match, including the \r\n after [DEFAULT] where the later lines end in \n alone.
TEST_F(CatalogLookup, IniTemplateChangesOnlyItsComment) {
  const std::string key =
      "[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\n"
      "SEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\n"
      "FrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\n"
      "Display_Number=%d\nOld_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n"
      "SelectedText_to_ClipBoard_F2=%d\n";
  std::string english = key;
  const std::string comment = "# 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり";
  // The length replaced is in bytes, not characters, as find and replace count them. If the
  // comment were not in the key, find would return npos and replace would throw, failing the test.
  english.replace(english.find(comment), comment.size(), "# 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON");
  EXPECT_EQ(GetCatalogText(key), english);
}

TEST_F(CatalogLookup, WideTextIsTheUtf16OfTheNarrowText) {
  const char* key = "　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】";
  SetSystemLanguage(LANGUAGE_JAPANESE);
  // The u literal is encoded by the compiler, which gives a reference independent of the
  // conversion under test. The %s stay unfilled, since this look-up does no formatting.
  EXPECT_EQ(GetCatalogTextWide(key), u"　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】");
  SetSystemLanguage(LANGUAGE_ENGLISH);
  EXPECT_EQ(GetCatalogTextWide(key), u"  Final [Show] Ev [%s] / Final [Move] Ev [%s]");
}

// Formats printed into looked-up texts: the pieces of a script location
// join the same way in both languages, and a text with fewer conversions
// than its key prints fewer values.
TEST_F(CatalogLookup, LocationPiecesJoinInBothLanguages) {
  // A lambda, so that the three look-ups run again at each call and follow the language set just
  // before it.
  auto location = [] {
    return GetCatalogText("処理地点:【") + FormatCatalogText("マップEv %d ", {3}) +
           FormatCatalogText("行 %d 】", {12});
  };
  SetSystemLanguage(LANGUAGE_JAPANESE);
  EXPECT_EQ(location(), "処理地点:【マップEv 3 行 12 】");
  SetSystemLanguage(LANGUAGE_ENGLISH);
  // The opening bracket comes from the first piece and the closing one from the last, whose
  // trailing space is part of the English text and must not be trimmed.
  EXPECT_EQ(location(), "Process mark:[MapEv 3 Line 12] ");
}

TEST_F(CatalogLookup, EnglishWithoutConversionsIgnoresTheValues) {
  const char* key = "■ファイル %s (分割 %d,%d)が見つかりません\n";
  // Three values are passed for %s, %d and %d, but the English text has no conversions, so all
  // three are dropped without an error or leftover text.
  EXPECT_EQ(FormatCatalogText(key, {"chara.png", 4, 3}), "File Read Error");
  SetSystemLanguage(LANGUAGE_JAPANESE);
  // The same values are now used up from left to right: chara.png fills %s, then 4 and 3 fill the
  // two %d.
  EXPECT_EQ(FormatCatalogText(key, {"chara.png", 4, 3}), "■ファイル chara.png (分割 4,3)が見つかりません\n");
}

TEST_F(CatalogLookup, ReserveVariableErrorKeepsItsNumbersInOrder) {
  const char* key = "エラー：以下の変数の保存領域が確保されていません、予備変数%dのサイズを%d個に増やしてください";
  const std::string english = FormatCatalogText(key, {7, 120});
  // Compares positions only, which leaves the English wording free: the variable's number, 7, must
  // be printed before its new size, 120, as in the key.
  EXPECT_LT(english.find('7'), english.find("120")) << english;
}

}  // namespace
