/*
 * Defines the process-wide start-up values and a reset that assigns the same initial values again,
 * so a changed default must be changed in both lists.
 */
#include "state/startup_globals.h"

std::string g_commandLine;
int32_t g_testPlay = 0;
std::string g_systemLanguageName;
int32_t g_testPlayFlags = 0;
int32_t g_screenWidth = 640;
int32_t g_screenHeight = 480;
int32_t g_screenScale = 1;
int32_t g_tileSize = 32;
int32_t g_frameMultiplier = 1;
int32_t g_drawMode = 0;
int32_t g_runInBackground = 0;
int32_t g_windowMaximized = 0;
MonitorRect g_cursorMonitorRect;
std::vector<std::string> g_addedFontFiles;
std::vector<std::string> g_preloadedArchives;
uint8_t g_stopFrame = 0;
int32_t g_returnToTitleCause = 0;

// Clearing the font and archive lists only forgets the names. Values g_system has derived from the
// old sizes stay until ApplyScreenDefaults runs again.
void ResetStartupGlobals() {
  g_commandLine.clear();
  g_testPlay = 0;
  g_systemLanguageName.clear();
  g_testPlayFlags = 0;
  g_screenWidth = 640;
  g_screenHeight = 480;
  g_screenScale = 1;
  g_tileSize = 32;
  g_frameMultiplier = 1;
  g_drawMode = 0;
  g_runInBackground = 0;
  g_windowMaximized = 0;
  g_cursorMonitorRect = {};
  g_addedFontFiles.clear();
  g_preloadedArchives.clear();
  g_stopFrame = 0;
  g_returnToTitleCause = 0;
}
