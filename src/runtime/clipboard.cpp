/*
 * Passes text to and from the kit's dialogs as UTF-8, widening it on reading; both ways first
 * check for a kit.
 */
#include "runtime/clipboard.h"

#include "platform/kit.h"
#include "runtime/text_conversion.h"

bool SetClipboardUtf8(std::string_view text) {
  if (text.empty() || !platform::HasKit()) return false;
  return platform::TheKit().dialogs().SetClipboardText(std::string(text));
}

std::u16string GetClipboardWide() {
  if (!platform::HasKit()) return {};
  return Utf8ToWide(platform::TheKit().dialogs().ClipboardText());
}
