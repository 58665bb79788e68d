// The text-input field of the string command on the kit's text entry: its
// state and text for the interpreter, and its drawing at the look the
// key-input command computes (typed text, the input method's text being
// converted on its background with an underline, and a cursor).
#include <algorithm>
#include <memory>

#include "data/basic_settings.h"
#include "interpreter/text_input_field.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/kit.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int32_t FIELD_WIDTH_IN_LETTERS = 20;

platform::FontType FontTypeOf(int32_t lookType) {
  switch (lookType) {
    case 0: return platform::FontType::Plain;
    case 2: return platform::FontType::PlainOutlined;
    case 3: return platform::FontType::AntialiasedOutlined;
    default: return platform::FontType::Antialiased;
  }
}

int32_t FontPixels() { return std::max(1, std::max(g_screenScale, 1) * std::max(g_system.fontSize, 1)); }

// Where the input method's window goes: the field's line at the field's place.
platform::Rect FieldArea(int32_t x, int32_t y) {
  return platform::Rect{x, y, FontPixels() * FIELD_WIDTH_IN_LETTERS, FontPixels()};
}

class KitTextField final : public TextInputField {
 public:
  explicit KitTextField(const TextFieldSettings& settings) {
    if (platform::HasKit()) {
      const TextFieldLook look = CurrentTextFieldLook();
      entry_ = platform::TheKit().OpenTextEntry(settings.maxLength, settings.cancellable, settings.initialText,
                                                FieldArea(look.x, look.y));
    } else {
      // No kit (a tool or a test without one): a field no one can type into.
      entry_ = std::make_shared<platform::TextEntry>(settings.maxLength, settings.cancellable, settings.initialText);
    }
  }
  ~KitTextField() override {
    entry_.reset();
    if (!platform::HasKit()) return;
    if (font_ >= 0) platform::TheKit().fonts().DeleteFont(font_);
    // Turns the input method off when this was the active field.
    platform::TheKit().ActiveTextEntry();
  }
  KitTextField(const KitTextField&) = delete;
  KitTextField& operator=(const KitTextField&) = delete;

  int32_t State() override {
    switch (entry_->State()) {
      case platform::TextEntryState::Confirmed: return TEXT_FIELD_CONFIRMED;
      case platform::TextEntryState::Cancelled: return TEXT_FIELD_CANCELLED;
      case platform::TextEntryState::Editing: break;
    }
    return TEXT_FIELD_EDITING;
  }
  std::string Text() override { return entry_->Text(); }

  void Draw(const TextFieldLook& look) override {
    if (!platform::HasKit()) return;
    platform::Kit& kit = platform::TheKit();
    const int font = Font(look.fontType);
    if (font < 0) return;
    platform::FontSystem& fonts = kit.fonts();
    platform::Renderer& renderer = kit.renderer();
    if (look.x != placedX_ || look.y != placedY_) {
      placedX_ = look.x;
      placedY_ = look.y;
      kit.PlaceTextEntry(FieldArea(look.x, look.y));
    }
    const int height = FontPixels();
    const std::string& text = entry_->Text();
    fonts.DrawString(renderer, look.x, look.y, text, look.textColor, font);
    int x = look.x + std::max(fonts.StringWidth(font, text), 0);
    const std::string& composition = entry_->Composition();
    if (!composition.empty()) {
      const int width = std::max(fonts.StringWidth(font, composition), 1);
      renderer.DrawBox(x, look.y, x + width, look.y + height, look.conversionBackground, true);
      fonts.DrawString(renderer, x, look.y, composition, look.textColor, font);
      renderer.DrawLine(x, look.y + height - 1, x + width, look.y + height - 1, look.underlineColor);
      x += width;
    }
    renderer.DrawLine(x + 1, look.y, x + 1, look.y + height, look.textColor);
  }

 private:
  // The font of the look's type at the game's message size, made once.
  int Font(int32_t lookType) {
    if (font_ >= 0 && lookType == fontType_) return font_;
    platform::FontSystem& fonts = platform::TheKit().fonts();
    if (font_ >= 0) fonts.DeleteFont(font_);
    platform::FontSpec spec;
    const std::vector<std::string> faces = g_vizuSettings.slotFaceNames();
    if (!faces.empty()) spec.face = faces.front();
    spec.size = FontPixels();
    spec.type = FontTypeOf(lookType);
    spec.outlineWidth = platform::IsOutlined(spec.type) ? 1 : 0;
    font_ = fonts.CreateFont(spec);
    fontType_ = lookType;
    return font_;
  }

  std::shared_ptr<platform::TextEntry> entry_;
  int font_ = -1;
  int32_t fontType_ = -2;
  int32_t placedX_ = -1, placedY_ = -1;
};

}  // namespace

std::unique_ptr<TextInputField> MakeKitTextInputField(const TextFieldSettings& settings) {
  return std::make_unique<KitTextField>(settings);
}
