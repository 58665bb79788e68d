#pragma once
// The kit's text-input field as the interpreter reads it: its state and its
// text. The string command opens one and the key-input command draws it;
// the interpreter owns it while it is open.
#include <cstdint>
#include <string>

enum TextFieldState : int32_t { TEXT_FIELD_EDITING = 0, TEXT_FIELD_CONFIRMED = 1, TEXT_FIELD_CANCELLED = 2 };

class TextInputField {
 public:
  virtual ~TextInputField() = default;
  virtual int32_t State() = 0;
  virtual std::string Text() = 0;
  virtual void Draw() {}
};
