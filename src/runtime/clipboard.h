#pragma once
// The system clipboard, through the kit.
#include <string>
#include <string_view>

// Puts `text` on the clipboard. False for an empty text, without a kit, or
// when the clipboard refuses it.
bool SetClipboardUtf8(std::string_view text);
// The clipboard's text, or an empty text.
std::u16string GetClipboardWide();
