// The kit's text-input field as the string command opens it: typed through
// the kit's text events, and drawn at its look (position, font type, the
// text colour, the composition's background and underline) onto the
// headless screen, compared with a golden image.
#include <gtest/gtest.h>

#include <memory>

#include "golden.h"
#include "interpreter/text_input_field.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/input/scan_codes.h"
#include "platform/kit.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

class KitTextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_screenScale = 1;
    g_system.fontSize = 16;
  }
  void TearDown() override {
    platform::RemoveKit();
    g_system = Vizu_System();
  }
};

TEST_F(KitTextFieldTest, TypedTextEndsTheFieldWithEnter) {
  std::unique_ptr<TextInputField> field = MakeKitTextInputField({10, true, "Hi "});
  platform::Kit& kit = platform::TheKit();
  kit.OnTextInput("there");
  EXPECT_EQ(field->State(), TEXT_FIELD_EDITING);
  kit.OnKey(platform::scan::kReturn, true);
  EXPECT_EQ(field->State(), TEXT_FIELD_CONFIRMED);
  EXPECT_EQ(field->Text(), "Hi there");
  field.reset();
  EXPECT_EQ(kit.ActiveTextEntry(), nullptr) << "the input method goes off with the field";
}

TEST_F(KitTextFieldTest, EscapeCancelsOnlyACancellableField) {
  std::unique_ptr<TextInputField> field = MakeKitTextInputField({10, false, ""});
  platform::TheKit().OnKey(platform::scan::kEscape, true);
  EXPECT_EQ(field->State(), TEXT_FIELD_EDITING);
}

TEST_F(KitTextFieldTest, TheFieldIsDrawnAtItsLook) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  ASSERT_TRUE(renderer.SetScreenSize(240, 48));
  renderer.DrawBox(0, 0, 240, 48, platform::Renderer::Colour(16, 24, 48), true);
  std::unique_ptr<TextInputField> field = MakeKitTextInputField({40, true, ""});
  platform::TheKit().OnTextInput("Journal");
  platform::TheKit().OnTextEditing("page", 2);
  TextFieldLook look;
  look.x = 12;
  look.y = 14;
  look.fontType = 1;
  look.textColor = 0xF0E8C0;
  look.conversionBackground = 0x305080;
  look.underlineColor = 0xFF8040;
  field->Draw(look);
  EXPECT_TRUE(render_testing::MatchesGolden("text_input_field", renderer.Screen(), 2));
}

}  // namespace
