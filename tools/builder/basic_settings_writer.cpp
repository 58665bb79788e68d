/*
 * Writes the settings in one pass and fills in one offset afterwards, because it depends on the
 * length of what lies between.
 */
#include "builder/basic_settings_writer.h"

std::vector<uint8_t> WriteBasicSettingsFile(const VizuBasicSettings& settings, DataFileOptions options,
                                            BasicSettingsFileShape shape) {
  // Types of 1 and below are written with index 1, higher ones with their own number.
  options.charCodeIndex = settings.charCodeType() <= 1 ? 1 : settings.charCodeType();
  DataFileWriter file(BASIC_SETTINGS_HEADER, options);
  file.Int32(static_cast<int32_t>(settings.byteSettings.size()));
  file.Bytes(settings.byteSettings);
  file.Int32(static_cast<int32_t>(settings.textSettings.size()));
  for (const std::string& text : settings.textSettings) file.String(text);
  const int32_t endOffsetAt = file.Position();
  file.Int32(0);  // the end byte's offset, filled in below
  file.Int32(0);  // no auxiliary block
  file.Int32(static_cast<int32_t>(settings.shortSettings.size()));
  for (int16_t value : settings.shortSettings) file.Int16(value);
  file.Int32(0);  // the auxiliary tables' offsets
  file.Int32(0);
  for (int32_t i = 0; i < shape.gapBytes; ++i) file.Byte(0xEE);
  // Done after the gap, so the stored offset leads straight to the end byte.
  file.PatchInt32(endOffsetAt, file.Position());
  file.Byte(shape.endByte);
  return file.Finish();
}
