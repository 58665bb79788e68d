// The kit's text-input field as the string command opens it: typed through
// the kit's text events, and drawn at its look (position, font type, the
// text colour, the composition's background and underline) onto the
// headless screen, compared with a golden image; a field whose look
// changes its font type draws in the new type's font.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
  // Gives each test a new headless kit, so no field or screen contents carry over, and fixes the
  // scale and font size that decide the drawn pixels.
  void SetUp() override {
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_screenScale = 1;
    g_system.fontSize = 16;
  }
  void TearDown() override {
    platform::RemoveKit();
    // The whole system state goes back to its defaults, because SetUp changed the font size in it.
    g_system = Vizu_System();
  }
};

TEST_F(KitTextFieldTest, TypedTextEndsTheFieldWithEnter) {
  std::unique_ptr<TextInputField> field = MakeKitTextInputField({10, true, "Hi "});
  platform::Kit& kit = platform::TheKit();
  // The text goes to the kit and not to the field: making the field has made it the kit's active
  // entry, and the typed text is added after the initial "Hi ".
  kit.OnTextInput("there");
  EXPECT_EQ(field->State(), TEXT_FIELD_EDITING);
  kit.OnKey(platform::scan::kReturn, true);
  EXPECT_EQ(field->State(), TEXT_FIELD_CONFIRMED);
  EXPECT_EQ(field->Text(), "Hi there");
  field.reset();
  EXPECT_EQ(kit.ActiveTextEntry(), nullptr) << "the input method goes off with the field";
}

TEST_F(KitTextFieldTest, EscapeCancelsOnlyACancellableField) {
  // The second value, false, makes the field one that Escape can't cancel, so it stays in editing.
  std::unique_ptr<TextInputField> field = MakeKitTextInputField({10, false, ""});
  platform::TheKit().OnKey(platform::scan::kEscape, true);
  EXPECT_EQ(field->State(), TEXT_FIELD_EDITING);
}

TEST_F(KitTextFieldTest, TheFieldIsDrawnAtItsLook) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  ASSERT_TRUE(renderer.SetScreenSize(240, 48));
  // Paints the whole screen in one known colour first, so the golden image depends on nothing but
  // this box and the field.
  renderer.DrawBox(0, 0, 240, 48, platform::Renderer::Colour(16, 24, 48), true);
  std::unique_ptr<TextInputField> field = MakeKitTextInputField({40, true, ""});
  platform::TheKit().OnTextInput("Journal");
  // "page" is still being composed while "Journal" is already entered, so one picture covers plain
  // text as well as the composition's background and underline.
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

// The screen after `field` is drawn alone at the font type `fontType`.
std::vector<uint32_t> DrawnAtType(TextInputField& field, int32_t fontType) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  // Repaints the area of 120 x 32 before drawing, so two results differ only by the field. The
  // pixels are copied out, which keeps them for comparison after later drawings.
  renderer.DrawBox(0, 0, 120, 32, platform::Renderer::Colour(16, 24, 48), true);
  TextFieldLook look;
  look.x = 4;
  look.y = 8;
  look.fontType = fontType;
  field.Draw(look);
  const platform::FrameView screen = renderer.Screen();
  std::vector<uint32_t> pixels;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) pixels.push_back(screen.At(x, y));
  return pixels;
}

TEST_F(KitTextFieldTest, ALookOfAnotherFontTypeDrawsInThatTypesFont) {
  ASSERT_TRUE(platform::TheKit().renderer().SetScreenSize(120, 32));
  constexpr int32_t kTypes[] = {0, 1, 2, 3};
  std::vector<std::vector<uint32_t>> fresh;
  for (const int32_t type : kTypes) {
    std::unique_ptr<TextInputField> field = MakeKitTextInputField({40, true, "Wag"});
    fresh.push_back(DrawnAtType(*field, type));
    // Each new picture is compared with all earlier ones; type 2, for example, with types 0 and 1.
    // If two types looked alike, the comparison further down couldn't tell which font was used.
    for (size_t other = 0; other + 1 < fresh.size(); ++other)
      ASSERT_NE(fresh[other], fresh.back()) << "types " << kTypes[other] << " and " << type << " look alike";
  }
  // Goes through the 4 x 3 = 12 ordered pairs of different types, since a change may fail in one
  // direction only.
  for (size_t first = 0; first < std::size(kTypes); ++first) {
    for (size_t then = 0; then < std::size(kTypes); ++then) {
      if (first == then) continue;
      std::unique_ptr<TextInputField> field = MakeKitTextInputField({40, true, "Wag"});
      // The result is dropped on purpose: this drawing only makes the field use the first type.
      // The next one must then match a field that has drawn in no other type.
      DrawnAtType(*field, kTypes[first]);
      EXPECT_EQ(DrawnAtType(*field, kTypes[then]), fresh[then])
          << "type " << kTypes[then] << " after type " << kTypes[first];
    }
  }
}

}  // namespace
