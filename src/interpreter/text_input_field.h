#pragma once
// The kit's text-input field as the interpreter reads it: its state and its
// text. The string command opens one and the key-input command draws it;
// the interpreter owns it while it is open.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// How the key-input field is drawn this frame: its place in screen pixels,
// the kit's font type (0 normal, 1 anti-aliased, 2 edged, 3 both; -1 leaves
// the kit's) and its colours as 0xRRGGBB: the typed text and the cursors,
// the background of the text being converted, its underline and the
// input-mode text.
struct TextFieldLook {
  int32_t x = 0, y = 0;
  int32_t fontType = -1;
  uint32_t textColor = 0xFFFFFF;
  uint32_t conversionBackground = 0;
  uint32_t underlineColor = 0xFFFFFF;
};

enum TextFieldState : int32_t { TEXT_FIELD_EDITING = 0, TEXT_FIELD_CONFIRMED = 1, TEXT_FIELD_CANCELLED = 2 };

// System value 39, the game's view of the field: 1 while one is open (the
// key-input poll pauses), 0 once it was confirmed, -1 once it was cancelled
// or its interpreter ended. The interpreter stores it; the game reads it.
inline constexpr int32_t TEXT_FIELD_STATE_VALUE = 39;
enum TextFieldStateValue : int32_t { TEXT_FIELD_OPEN = 1, TEXT_FIELD_DONE = 0, TEXT_FIELD_GONE = -1 };

class TextInputField {
 public:
  virtual ~TextInputField() = default;
  virtual int32_t State() = 0;
  virtual std::string Text() = 0;
  virtual void Draw(const TextFieldLook& /*look*/) {}
};

// What a new field is made with: the most bytes of UTF-8 it takes, whether
// the player may cancel it, and the text it starts with.
struct TextFieldSettings {
  int32_t maxLength = 0;
  bool cancellable = false;
  std::string initialText;
};

// Makes the kit's field (active at once); tests install their own maker.
using TextFieldMaker = std::function<std::unique_ptr<TextInputField>(const TextFieldSettings&)>;
std::unique_ptr<TextInputField> MakeTextInputField(const TextFieldSettings& settings);
// The kit's field itself (kit_text_field.cpp), whatever maker is installed.
std::unique_ptr<TextInputField> MakeKitTextInputField(const TextFieldSettings& settings);
// Installs `maker`; an empty one goes back to the kit's fields.
void InstallTextFieldMaker(TextFieldMaker maker);
