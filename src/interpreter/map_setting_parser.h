#pragma once
// Reading the text of the map-setting operation: "RESET", or a name, "=>"
// and the fields "n,a,b/c,d". Pure: the caller applies the result.
#include <cstdint>
#include <string>
#include <string_view>

enum class MapSettingAction {
  Reset,         // empty the whole table
  MissingArrow,  // no "=>": the caller reports it
  Store,         // store the entry below
};

struct MapSettingEntry {
  std::string name;
  int32_t n = 0, a = 0, b = 0, c = 0, d = 0;
};

struct MapSettingCommand {
  MapSettingAction action = MapSettingAction::Store;
  MapSettingEntry entry;
};

// Fields are read as leading decimal numbers (an empty or non-numeric field
// is 0). A missing "," after n or after a leaves the text where it was, so
// the next field reads from the same place; a missing "/" after b or "," after
// c leaves every later field empty.
MapSettingCommand ParseMapSetting(std::string_view text);
