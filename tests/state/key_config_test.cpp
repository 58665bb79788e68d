// Binding the action buttons to keys and pad buttons, and the names shown
// for them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catalogue/system_language.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "state/key_config.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "shell_state_fixture.h"
#include "temp_folder.h"

namespace {

using shell_testing::ShellStateTest;

// Key codes here are a scan code plus 100: Z is scan code 44 and is bound as 144.
TEST_F(ShellStateTest, BindingAValueAnotherButtonHoldsSwapsThem) {
  g_system.keyCode1 = 144;  // Z
  g_system.keyCode2 = 145;  // X
  // The second argument counts the action buttons from 0, and true picks the keyboard. Button 1
  // takes 145 from button 2, which gets button 1's old 144, so no key ends up on two buttons.
  SetKeyConfig(145, 0, true);
  EXPECT_EQ(g_system.keyCode1, 145);
  EXPECT_EQ(g_system.keyCode2, 144);
  EXPECT_EQ(g_system.keyCode3, 146);
}

// A pad code from 301 on stands for the mask 0x10 shifted left by code minus 301, so 307 gives
// 0x10 << 6 = 0x400. Codes 318 to 320 have masks of their own outside that rule.
TEST_F(ShellStateTest, PadCodesBecomeMasksAndSwapOnlyWithPads) {
  SetKeyConfig(318, 1, false);
  EXPECT_EQ(g_system.padMask2, 0x400) << "318 is the mask of 307";
  // The mask is what is stored, not the code, so a button bound with 318 reads back as 307, the
  // plain code with the same mask.
  EXPECT_EQ(GetKeyConfigCode(1, false), 307);
  SetKeyConfig(301, 2, false);  // button 1's mask moves to button 3
  EXPECT_EQ(g_system.padMask3, 0x10);
  // 0x40 is the mask button 3 held before, that of pad button 3 (0x10 << 2).
  EXPECT_EQ(g_system.padMask1, 0x40);
  EXPECT_EQ(g_system.keyCode3, 146) << "a pad binding leaves the keys alone";
}

TEST_F(ShellStateTest, MasksOfSettableCodes) {
  struct Case {
    int32_t code, mask;
  };
  // 315 to 317 follow the shift (0x10 << 14 is 0x40000), 318 to 320 do not, and 300 and 321, just
  // outside the range, give 0.
  for (const Case& c : {Case{301, 0x10}, Case{315, 0x40000}, Case{316, 0x80000}, Case{317, 0x100000},
                        Case{318, 0x400}, Case{319, 0x2000}, Case{320, 0x400000}, Case{300, 0}, Case{321, 0}})
    EXPECT_EQ(PadMaskOfCode(c.code), c.mask) << c.code;
  // 0x400000 is 0x10 << 18, past the shift of 14 that belongs to pad button 15.
  g_system.padMask1 = 0x400000;
  EXPECT_EQ(GetKeyConfigCode(0, false), 0) << "a mask beyond button 15 has no code";
  // Index 3 is past the three action buttons and gives 0.
  EXPECT_EQ(GetKeyConfigCode(3, true), 0);
}

TEST_F(ShellStateTest, OutOfRangeCodesChangeNothingAndAreReportedInATestPlay) {
  // The report's "Vizu_ErrorLog.txt" goes into a game folder of this test's own.
  testing_support::TempFolder game;
  g_vizuFolder = game.path().string() + "/";
  // The headless backend keeps message boxes in a list, so the test can count them and read their
  // text.
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  // The cast holds because the kit installed just above was given a HeadlessBackend. The reference
  // points into that kit and must not be used after RemoveKit.
  auto& dialogs = static_cast<platform::HeadlessBackend&>(platform::TheKit().backend()).dialogs();
  // A copy, not a reference, so it keeps the values from before the refused calls.
  const Vizu_System before = g_system;
  // 99 lies just below the offset of 100, and 356 would be scan code 256, one more than a byte
  // holds.
  for (int32_t code : {0, 99, 356}) SetKeyConfig(code, 0, true);
  // 321 and 300 are the pad codes on either side of 301 to 320; both have the mask 0 and leave
  // button 1's mask as it was.
  SetKeyConfig(321, 0, false);
  SetKeyConfig(300, 0, false);
  EXPECT_EQ(g_system.keyCode1, before.keyCode1);
  EXPECT_EQ(g_system.padMask1, before.padMask1);
  EXPECT_TRUE(dialogs.MessageBoxes().empty()) << "outside a test play nothing is reported";
  g_testPlay = 1;
  SetKeyConfig(356, 0, true);
  EXPECT_EQ(g_system.keyCode1, before.keyCode1);
  // An assert, because the next line reads the first box and must not run on an empty list.
  ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
  EXPECT_NE(dialogs.MessageBoxes()[0].text.find("100"), std::string::npos);
  platform::RemoveKit();
}

TEST_F(ShellStateTest, DefaultConfigurationNames) {
  // The expected pad names are Japanese text, so the language is set before any name is asked for.
  SetSystemLanguage(LANGUAGE_JAPANESE);
  EXPECT_EQ(GetKeyConfigName(0, true), "Z");
  EXPECT_EQ(GetKeyConfigName(1, true), "X");
  EXPECT_EQ(GetKeyConfigName(2, true), "C");
  EXPECT_EQ(GetKeyConfigName(0, false), "ボタン1");
  EXPECT_EQ(GetKeyConfigName(2, false), "ボタン3");
  g_system.padMask2 = 0x400000;
  EXPECT_EQ(GetKeyConfigName(1, false), "");
}

// Every pad button 1 to 15 binds, reads back as its code and shows its name;
// the codes either side bind nothing (300) or a mask with no button number
// (316), and then have no code or name.
TEST_F(ShellStateTest, PadButtonsBindAndReadBackWithTheirNames) {
  SetSystemLanguage(LANGUAGE_JAPANESE);
  struct Case {
    int32_t code, readBack;
    const char* name;
  };
  for (const Case& c : {Case{300, 0, ""}, Case{301, 301, "ボタン1"}, Case{302, 302, "ボタン2"},
                        Case{314, 314, "ボタン14"}, Case{315, 315, "ボタン15"}, Case{316, 0, ""}}) {
    // Cleared for each row: 300 binds nothing, so a mask left in place would be read back instead
    // of 0.
    g_system.padMask2 = 0;
    SetKeyConfig(c.code, 1, false);
    EXPECT_EQ(GetKeyConfigCode(1, false), c.readBack) << c.code;
    EXPECT_EQ(GetKeyConfigName(1, false), c.name) << c.code;
  }
}

// The whole list of named scan codes; every other code shows "???".
TEST_F(ShellStateTest, EveryScanCodeShowsItsListedName) {
  SetSystemLanguage(LANGUAGE_JAPANESE);
  // Keyed by the bare scan code, without the 100 that SetKeyConfig's codes carry: 44 is "Z" here,
  // while 144 is "^". Names can repeat, as "\\" does for 43 and 125.
  const std::map<int32_t, std::string> listed = {
      {1, "ESC"},          {2, "1"},          {3, "2"},          {4, "3"},          {5, "4"},
      {6, "5"},            {7, "6"},          {8, "7"},          {9, "8"},          {10, "9"},
      {11, "0"},           {12, "-"},         {14, "BS"},        {15, "TAB"},       {16, "Q"},
      {17, "W"},           {18, "E"},         {19, "R"},         {20, "T"},         {21, "Y"},
      {22, "U"},           {23, "I"},         {24, "O"},         {25, "P"},         {26, "["},
      {27, "]"},           {28, "Enter"},     {29, "左Ctrl"},    {30, "A"},         {31, "S"},
      {32, "D"},           {33, "F"},         {34, "G"},         {35, "H"},         {36, "J"},
      {37, "K"},           {38, "L"},         {39, ";"},         {42, "左Shift"},   {43, "\\"},
      {44, "Z"},           {45, "X"},         {46, "C"},         {47, "V"},         {48, "B"},
      {49, "N"},           {50, "M"},         {51, ","},         {52, "."},         {53, "/"},
      {54, "右Shift"},     {55, "Num *"},     {56, "左Alt"},     {57, "SPACE"},     {58, "Caps"},
      {59, "F1"},          {60, "F2"},        {61, "F3"},        {62, "F4"},        {63, "F5"},
      {64, "F6"},          {65, "F7"},        {66, "F8"},        {67, "F9"},        {68, "F10"},
      {69, "NumLock"},     {70, "Scroll"},    {71, "Num 7"},     {72, "Num 8"},     {73, "Num 9"},
      {74, "Num -"},       {75, "Num 4"},     {76, "Num 5"},     {77, "Num 6"},     {78, "Num +"},
      {79, "Num 1"},       {80, "Num 2"},     {81, "Num 3"},     {82, "Num 0"},     {83, "Num ."},
      {87, "F11"},         {88, "F12"},       {125, "\\"},      {144, "^"},        {145, "@"},
      {146, ":"},          {156, "Num Enter"}, {157, "右Ctrl"},  {181, "Num /"},    {184, "右Alt"},
      {197, "Pause"},      {199, "HOME"},     {200, "↑"},        {201, "PageUp"},   {203, "←"},
      {205, "→"},          {207, "END"},      {208, "↓"},        {209, "PageDown"}, {211, "DEL"},
  };
  for (int32_t code = -1; code <= 256; ++code) {
    const auto name = listed.find(code);
    EXPECT_EQ(GetKeyName(code), name == listed.end() ? "???" : name->second) << code;
  }
}

// One key to look up. The name becomes part of the test's own name, so it must be unique and made
// of letters, digits or underscores.
struct KeyNameCase {
  std::string name;
  int32_t scanCode;
  std::string shown;
};

// Adds a parameter to the shared fixture, so each key runs as a test of its own with a fresh
// set-up.
class KeyNameTest : public ShellStateTest, public ::testing::WithParamInterface<KeyNameCase> {};

TEST_P(KeyNameTest, Shows) {
  SetSystemLanguage(LANGUAGE_JAPANESE);
  EXPECT_EQ(GetKeyName(GetParam().scanCode), GetParam().shown);
}

// The last argument names each test after its row, as in Keys/KeyNameTest.Shows/Digit1, so a
// failure tells the key and not just an index.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNameTest,
    ::testing::Values(KeyNameCase{"Digit1", 2, "1"}, KeyNameCase{"Digit9", 10, "9"}, KeyNameCase{"Zero", 11, "0"},
                      KeyNameCase{"Escape", 1, "ESC"}, KeyNameCase{"LeftCtrl", 29, "左Ctrl"},
                      KeyNameCase{"Semicolon", 39, ";"}, KeyNameCase{"Backslash", 43, "\\"},
                      KeyNameCase{"Yen", 125, "\\"}, KeyNameCase{"Caret", 144, "^"}, KeyNameCase{"Colon", 146, ":"},
                      KeyNameCase{"Up", 200, "↑"}, KeyNameCase{"Delete", 211, "DEL"},
                      KeyNameCase{"Insert", 210, "???"}, KeyNameCase{"Equals", 13, "???"},
                      KeyNameCase{"Beyond", 212, "???"}, KeyNameCase{"Negative", -1, "???"}),
    [](const ::testing::TestParamInfo<KeyNameCase>& info) { return info.param.name; });

}  // namespace
