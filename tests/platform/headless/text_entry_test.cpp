// The kit's text-input field: typing up to the byte limit without cutting a
// character, the input method's composition, Backspace by characters, how
// it ends; and the kit routing the window's text events and the Enter,
// Escape and Backspace keys to the active field only while it lives, with
// nothing typed by a key held since before the field opened.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/input_script.h"
#include "platform/input/scan_codes.h"
#include "platform/input/text_entry.h"
#include "platform/kit.h"

namespace platform {
namespace {

TEST(TextEntry, TypingStopsAtTheLimitOnACharacterBoundary) {
  TextEntry entry(7, false, "ab");
  entry.Insert("日本");  // 3 + 3 bytes: only the first fits
  EXPECT_EQ(entry.Text(), "ab日");
  entry.Insert("c");
  EXPECT_EQ(entry.Text(), "ab日c");
  entry.Insert("de");
  EXPECT_EQ(entry.Text(), "ab日cd") << "7 bytes is full";
  TextEntry controls(20, false, "");
  controls.Insert("a\tb\x7F\n\xE6\x97" "c\x80");
  EXPECT_EQ(controls.Text(), "abc") << "control characters and broken UTF-8 are left out";
}

TEST(TextEntry, BackspaceRemovesWholeCharactersAndWaitsForTheComposition) {
  TextEntry entry(30, false, "x日");
  entry.SetComposition("にほ", 2);
  entry.Backspace();
  EXPECT_EQ(entry.Text(), "x日") << "the input method owns Backspace while composing";
  entry.Confirm();
  EXPECT_EQ(entry.State(), TextEntryState::Editing) << "Enter converts, it does not end the field";
  entry.Insert("日本");
  EXPECT_EQ(entry.Composition(), "");
  entry.Backspace();
  entry.Backspace();
  EXPECT_EQ(entry.Text(), "x日");
  entry.Confirm();
  EXPECT_EQ(entry.State(), TextEntryState::Confirmed);
  entry.Insert("more");
  EXPECT_EQ(entry.Text(), "x日") << "an ended field takes nothing";
}

TEST(TextEntry, OnlyACancellableFieldCancels) {
  TextEntry fixed(10, false, "");
  fixed.Cancel();
  EXPECT_EQ(fixed.State(), TextEntryState::Editing);
  TextEntry free(10, true, "");
  free.Cancel();
  EXPECT_EQ(free.State(), TextEntryState::Cancelled);
}

TEST(KitTextEntry, TheActiveFieldGetsTextAndKeysWhileItLives) {
  Kit kit(std::make_unique<HeadlessBackend>(nullptr));
  kit.OnTextInput("lost");
  std::shared_ptr<TextEntry> entry = kit.OpenTextEntry(20, true, "", Rect{0, 0, 10, 10});
  kit.OnTextInput("ab");
  kit.OnTextEditing("か", 1);
  EXPECT_EQ(entry->Composition(), "か");
  kit.OnTextInput("c");
  kit.OnKey(scan::kBackspace, true);
  kit.OnKey(scan::kBackspace, false);
  EXPECT_EQ(entry->Text(), "ab");
  kit.OnKey(scan::kReturn, true);
  EXPECT_EQ(entry->State(), TextEntryState::Confirmed);
  std::shared_ptr<TextEntry> second = kit.OpenTextEntry(20, true, "", Rect{});
  kit.OnKey(scan::kEscape, true);
  EXPECT_EQ(second->State(), TextEntryState::Cancelled);
  entry.reset();
  second.reset();
  EXPECT_EQ(kit.ActiveTextEntry(), nullptr);
  kit.OnTextInput("nobody");  // no field: dropped
}

// A key held while a field opens (the one that picked what opened it) and
// what the keyboard sends after: events as script lines, all of frame 0.
struct HeldKeyCase {
  const char* name;
  const char* beforeOpening;
  const char* afterOpening;
  const char* typed;
};

void PrintTo(const HeldKeyCase& c, std::ostream* out) { *out << c.name; }

void Deliver(Kit& kit, const char* lines) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(ParseInputScript(lines, script, error)) << error;
  for (const ScriptedEvent& event : script.events) DeliverScriptedAction(event.action, kit, Viewport{});
}

class KitHeldKey : public ::testing::TestWithParam<HeldKeyCase> {};

TEST_P(KitHeldKey, TypesNothingUntilLetGo) {
  const HeldKeyCase& c = GetParam();
  Kit kit(std::make_unique<HeadlessBackend>(nullptr));
  Deliver(kit, c.beforeOpening);
  std::shared_ptr<TextEntry> entry = kit.OpenTextEntry(16, true, "", Rect{0, 0, 10, 10});
  Deliver(kit, c.afterOpening);
  EXPECT_EQ(entry->Text(), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KitHeldKey,
    ::testing::Values(
        HeldKeyCase{"RepeatsOfTheHeldKeyAreDropped", "0 key down Z", "0 text z\n0 text z\n0 key up Z\n0 text ab",
                    "ab"},
        HeldKeyCase{"AKeyPressedMeanwhileTypes", "0 key down Z", "0 text z\n0 key down A\n0 text a\n0 text a", "aa"},
        HeldKeyCase{"TheHeldKeyPressedAgainTypes", "0 key down Z", "0 key up Z\n0 key down Z\n0 text z", "z"},
        HeldKeyCase{"AKeyLetGoBeforeTheOpeningTypesAtOnce", "0 key down Z\n0 key up Z", "0 text z", "z"},
        HeldKeyCase{"AnOlderKeyStillHeldDoesNotCount", "0 key down Z\n0 key down X\n0 key up X", "0 text z", "z"},
        HeldKeyCase{"TheFocusLostForgetsTheHeldKey", "0 key down Z", "0 focus lost\n0 focus gained\n0 text z", "z"},
        HeldKeyCase{"NoKeyHeld", "", "0 text page", "page"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
