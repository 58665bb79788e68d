// Clipboard and message boxes of the SDL backend.
#include <cstdlib>
#include <optional>
#include <string>

#include "sdl_kit_fixture.h"

namespace platform::sdl {
namespace {

using SdlDialogsTest = SdlKitTest;

TEST_F(SdlDialogsTest, ClipboardKeepsUtf8Text) {
  ASSERT_TRUE(kit().dialogs().SetClipboardText("セーブ済み – OK"));
  EXPECT_EQ(kit().dialogs().ClipboardText(), "セーブ済み – OK");
  ASSERT_TRUE(kit().dialogs().SetClipboardText(""));
  EXPECT_EQ(kit().dialogs().ClipboardText(), "");
}

// With no display a box cannot be shown: the call returns at once with the
// answer that lets the game go on safely.
TEST_F(SdlDialogsTest, MessageBoxWithoutDisplayAnswersAtOnce) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}};
  for (Saved& s : saved) {
    if (const char* v = std::getenv(s.name)) s.value = v;
    unsetenv(s.name);
  }
  EXPECT_EQ(kit().dialogs().ShowMessageBox("text", "caption", MessageBoxButtons::Ok), MessageBoxAnswer::Ok);
  EXPECT_EQ(kit().dialogs().ShowMessageBox("text", "caption", MessageBoxButtons::OkCancel), MessageBoxAnswer::Cancel);
  for (const Saved& s : saved) {
    if (s.value) setenv(s.name, s.value->c_str(), 1);
  }
}

}  // namespace
}  // namespace platform::sdl
