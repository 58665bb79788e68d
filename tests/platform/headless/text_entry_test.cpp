// The kit's text-input field: typing up to the byte limit without cutting a
// character, the input method's composition, Backspace by characters, how
// it ends; and the kit routing the window's text events and the Enter,
// Escape and Backspace keys to the active field only while it lives.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/headless_backend.h"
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

}  // namespace
}  // namespace platform
