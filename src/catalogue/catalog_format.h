#pragma once
// Looking up a catalogue format and printing values into it in one step, the
// way most messages are built: the values go through FormatText, so an
// English text with fewer conversions than its key simply prints fewer values.
#include <initializer_list>
#include <string>
#include <string_view>

#include "catalogue/format_text.h"
#include "catalogue/message_catalog.h"

inline std::string FormatCatalogText(std::string_view key, std::initializer_list<FormatArg> args) {
  return FormatText(GetCatalogText(key), args);
}
