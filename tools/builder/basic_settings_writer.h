#pragma once
// Writes "Vizu.dat" from a VizuBasicSettings.
#include <cstdint>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/basic_settings.h"

struct BasicSettingsFileShape {
  uint8_t endByte = BASIC_SETTINGS_END_BYTE;
  // Bytes between the auxiliary offsets and the end byte, which the reader
  // must step over by the end byte's stored offset.
  int32_t gapBytes = 0;
};

// The file's texts are in UTF-8 when options.utf8 is set, else in the code
// page of the settings' character-code type (options.charCodeIndex is set
// from it).
std::vector<uint8_t> WriteBasicSettingsFile(const VizuBasicSettings& settings, DataFileOptions options,
                                            BasicSettingsFileShape shape = {});
