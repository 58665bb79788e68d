/*
 * Loads the basic settings and lists their byte, text and 16-bit values as text, with the header
 * described first.
 */
#include "dump/data_dump.h"
#include "dump/dump_text.h"
#include "data/basic_settings.h"
#include "data/file_cursor.h"

#include <filesystem>

DumpResult DumpBasicSettings(const std::string& path) {
  DumpResult result;
  result.text = "file: " + std::filesystem::path(path).filename().string() + "\n";
  // Done before parsing, so that a file the settings reader then refuses still shows its header.
  if (LoadWholeFile(path)) result.text += "header: " + DescribeHeader(g_fileCursor.buffer, BASIC_SETTINGS_HEADER) + "\n";
  VizuBasicSettings settings;
  if (!settings.Load(path, false)) {
    // `ok` is still false here, and the text gathered so far is kept ahead of the reason.
    result.text += "damaged: not readable as basic settings\n";
    return result;
  }
  result.ok = true;
  std::string& t = result.text;
  t += "byte settings (" + std::to_string(settings.byteSettings.size()) + "): " + JoinBytes(settings.byteSettings) + "\n";
  t += "text settings (" + std::to_string(settings.textSettings.size()) + "):\n";
  for (size_t i = 0; i < settings.textSettings.size(); ++i)
    t += "  [" + std::to_string(i) + "] " + Quote(settings.textSettings[i]) + "\n";
  std::vector<int32_t> shorts(settings.shortSettings.begin(), settings.shortSettings.end());
  t += "16-bit settings (" + std::to_string(shorts.size()) + "): " + JoinNumbers(shorts) + "\n";
  return result;
}
