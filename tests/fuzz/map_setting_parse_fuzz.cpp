// Fuzz target: the map-setting text of the system command, any bytes. The
// parse is total: "RESET" alone resets, a text without "=>" is the missing
// arrow, and otherwise the name is the text before the first "=>".
#include <cstdlib>
#include <string>
#include <string_view>

#include "interpreter/map_setting_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const MapSettingCommand command = ParseMapSetting(text);
  const size_t arrow = text.find("=>");
  switch (command.action) {
    case MapSettingAction::Reset:
      if (text != "RESET") std::abort();
      break;
    case MapSettingAction::MissingArrow:
      if (arrow != std::string_view::npos || text == "RESET") std::abort();
      break;
    case MapSettingAction::Store:
      if (arrow == std::string_view::npos || command.entry.name != text.substr(0, arrow)) std::abort();
      break;
  }
  return 0;
}
