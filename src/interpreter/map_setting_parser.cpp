#include "interpreter/map_setting_parser.h"

#include "runtime/leading_number.h"

namespace {

// The text up to `separator`, and the rest moved past it. Without the
// separator the field is the whole rest; the rest then stays (`keepRest`) or
// is used up.
std::string_view TakeField(std::string_view& rest, char separator, bool keepRest) {
  const size_t at = rest.find(separator);
  if (at == std::string_view::npos) {
    const std::string_view field = rest;
    if (!keepRest) rest = {};
    return field;
  }
  const std::string_view field = rest.substr(0, at);
  rest.remove_prefix(at + 1);
  return field;
}

}  // namespace

MapSettingCommand ParseMapSetting(std::string_view text) {
  MapSettingCommand command;
  if (text == "RESET") {
    command.action = MapSettingAction::Reset;
    return command;
  }
  const size_t arrow = text.find("=>");
  if (arrow == std::string_view::npos) {
    command.action = MapSettingAction::MissingArrow;
    return command;
  }
  MapSettingEntry& entry = command.entry;
  entry.name = std::string(text.substr(0, arrow));
  std::string_view rest = text.substr(arrow + 2);
  entry.n = ReadLeadingNumber(TakeField(rest, ',', true));
  entry.a = ReadLeadingNumber(TakeField(rest, ',', true));
  entry.b = ReadLeadingNumber(TakeField(rest, '/', false));
  entry.c = ReadLeadingNumber(TakeField(rest, ',', false));
  entry.d = ReadLeadingNumber(TakeField(rest, ',', false));
  return command;
}
