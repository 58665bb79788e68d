#include "runtime/vizu_ini.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/catalog_format.h"
#include "catalogue/message_catalog.h"
#include "platform/files/small_regular_file.h"
#include "platform/kit.h"
#include "platform/system/termination_backstop.h"
#include "runtime/file_writing.h"
#include "runtime/leading_number.h"
#include "runtime/program_folder.h"

int32_t g_softModeFlag = 0;
int32_t g_windowModeFlag = 1;
int32_t g_seAndBgm = 3;
int32_t g_frameSkip = 0;
std::string g_proxy;
std::string g_proxyPort;
int32_t g_screenShotFlag = 1;
int32_t g_f12Reset = 1;
int32_t g_displayNumber = 0;
int32_t g_oldDirectXUse = 0;
int32_t g_clipBoardUse = 1;
int32_t g_mainTextToClipBoard = 0;
int32_t g_selectedTextToClipBoardF2 = 0;
int32_t g_clientWidth = 0;
int32_t g_clientHeight = 0;

namespace {

// Only the start of a larger file is read; the runtime never writes one that
// long.
constexpr size_t VIZU_INI_READ_LIMIT = 5000;

// How much of the text after a key is its value.
enum class ValueSpan { OneCharacter, TwoCharacters, RestOfText };

struct NumberSetting {
  std::string_view key;
  int32_t defaultValue;
  ValueSpan span;
};

constexpr NumberSetting START{"Start=", 0, ValueSpan::RestOfText};
constexpr NumberSetting SOFT_MODE{"SoftModeFlag=", 0, ValueSpan::OneCharacter};
constexpr NumberSetting WINDOW_MODE{"WindowModeFlag=", 1, ValueSpan::TwoCharacters};
constexpr NumberSetting SE_AND_BGM{"SEandBGM=", 3, ValueSpan::OneCharacter};
constexpr NumberSetting FRAME_SKIP{"FrameSkip=", 0, ValueSpan::OneCharacter};
constexpr NumberSetting SCREENSHOT{"ScreenShotFlag=", 1, ValueSpan::OneCharacter};
constexpr NumberSetting F12_RESET{"F12_Reset=", 1, ValueSpan::OneCharacter};
constexpr NumberSetting DISPLAY_NUMBER{"Display_Number=", 0, ValueSpan::OneCharacter};
constexpr NumberSetting OLD_DIRECTX{"Old_DirectX_Use=", 0, ValueSpan::OneCharacter};
constexpr NumberSetting CLIPBOARD_USE{"ClipBoard_Use=", 1, ValueSpan::OneCharacter};
constexpr NumberSetting MAIN_TEXT_TO_CLIPBOARD{"MainText_to_ClipBoard=", 0, ValueSpan::OneCharacter};
constexpr NumberSetting SELECTED_TEXT_TO_CLIPBOARD{"SelectedText_to_ClipBoard_F2=", 0, ValueSpan::OneCharacter};
constexpr NumberSetting CLIENT_WIDTH{"ClientWidth=", 0, ValueSpan::RestOfText};
constexpr NumberSetting CLIENT_HEIGHT{"ClientHeight=", 0, ValueSpan::RestOfText};
constexpr std::string_view PROXY_KEY = "Proxy=";
constexpr std::string_view PROXY_PORT_KEY = "ProxyPort=";

int32_t ReadNumber(std::string_view text, const NumberSetting& setting) {
  const size_t found = text.find(setting.key);
  if (found == std::string_view::npos) return setting.defaultValue;
  const std::string_view after = text.substr(found + setting.key.size());
  switch (setting.span) {
    case ValueSpan::OneCharacter: return ReadLeadingNumber(after.substr(0, 1));
    case ValueSpan::TwoCharacters: return ReadLeadingNumber(after.substr(0, 2));
    case ValueSpan::RestOfText: break;
  }
  return ReadLeadingNumber(after);
}

// The text after the key up to the next line feed, less the character before
// it (the carriage return of the line end).
std::string ReadLine(std::string_view text, std::string_view key) {
  const size_t found = text.find(key);
  if (found == std::string_view::npos) return {};
  std::string_view value = text.substr(found + key.size());
  value = value.substr(0, value.find('\n'));
  if (!value.empty()) value.remove_suffix(1);
  return std::string(value);
}

// The text of the settings file: a regular file at its own name, never one
// reached through a link nor a pipe that would block the start.
std::string ReadSettingsText() {
  std::optional<std::string> file =
      ReadSmallFileInFolder(GetProgramFolder(), std::string(VIZU_INI_FILE_NAME), VIZU_INI_SIZE_LIMIT);
  if (!file) return {};
  std::string text = std::move(*file);
  if (text.size() > VIZU_INI_READ_LIMIT) text.resize(VIZU_INI_READ_LIMIT);
  // Spaces are dropped first, so "Key = 1" reads like "Key=1" and the
  // comment after the SEandBGM value never touches it.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

}  // namespace

namespace {
bool& WriteWarningShown() {
  static bool shown = false;
  return shown;
}
}  // namespace

void ResetVizuIniWriteWarning() { WriteWarningShown() = false; }

void ResetVizuIniSettings() {
  ResetVizuIniWriteWarning();
  g_softModeFlag = SOFT_MODE.defaultValue;
  g_windowModeFlag = WINDOW_MODE.defaultValue;
  g_seAndBgm = SE_AND_BGM.defaultValue;
  g_frameSkip = FRAME_SKIP.defaultValue;
  g_proxy.clear();
  g_proxyPort.clear();
  g_screenShotFlag = SCREENSHOT.defaultValue;
  g_f12Reset = F12_RESET.defaultValue;
  g_displayNumber = DISPLAY_NUMBER.defaultValue;
  g_oldDirectXUse = OLD_DIRECTX.defaultValue;
  g_clipBoardUse = CLIPBOARD_USE.defaultValue;
  g_mainTextToClipBoard = MAIN_TEXT_TO_CLIPBOARD.defaultValue;
  g_selectedTextToClipBoardF2 = SELECTED_TEXT_TO_CLIPBOARD.defaultValue;
  g_clientWidth = CLIENT_WIDTH.defaultValue;
  g_clientHeight = CLIENT_HEIGHT.defaultValue;
}

int ReadVizuIni(int32_t& start, int32_t& softMode, int32_t& windowMode, int32_t& seAndBgm, int32_t& frameSkip) {
  const std::string text = ReadSettingsText();
  start = ReadNumber(text, START);
  softMode = ReadNumber(text, SOFT_MODE);
  windowMode = ReadNumber(text, WINDOW_MODE);
  seAndBgm = ReadNumber(text, SE_AND_BGM);
  frameSkip = ReadNumber(text, FRAME_SKIP);
  g_proxy = ReadLine(text, PROXY_KEY);
  g_proxyPort = ReadLine(text, PROXY_PORT_KEY);
  g_screenShotFlag = ReadNumber(text, SCREENSHOT);
  g_f12Reset = ReadNumber(text, F12_RESET);
  g_displayNumber = ReadNumber(text, DISPLAY_NUMBER);
  g_oldDirectXUse = ReadNumber(text, OLD_DIRECTX);
  g_clipBoardUse = ReadNumber(text, CLIPBOARD_USE);
  g_mainTextToClipBoard = ReadNumber(text, MAIN_TEXT_TO_CLIPBOARD);
  g_selectedTextToClipBoardF2 = ReadNumber(text, SELECTED_TEXT_TO_CLIPBOARD);
  g_clientWidth = std::max(0, ReadNumber(text, CLIENT_WIDTH));
  g_clientHeight = std::max(0, ReadNumber(text, CLIENT_HEIGHT));
  return 1;
}

namespace {

std::string VizuIniPath() { return GetProgramFolder() + std::string(VIZU_INI_FILE_NAME); }

// The file's bytes with the start mark `start` and FrameSkip `frameSkip`.
std::string VizuIniBytes(int32_t start, int32_t frameSkip) {
  std::string text = FormatCatalogText(
      VIZU_INI_TEMPLATE,
      {start, g_softModeFlag, g_windowModeFlag, g_seAndBgm, frameSkip, g_proxy, g_proxyPort, g_screenShotFlag,
       g_f12Reset, g_displayNumber, g_oldDirectXUse, g_clipBoardUse, g_mainTextToClipBoard,
       g_selectedTextToClipBoardF2});
  // The client size follows the template only once the game has set one, so
  // a game that never does keeps the template's file as it stands.
  if (g_clientWidth > 0 || g_clientHeight > 0)
    text += std::string(CLIENT_WIDTH.key) + std::to_string(g_clientWidth) + "\n" + std::string(CLIENT_HEIGHT.key) +
            std::to_string(g_clientHeight) + "\n";
  return ToCrLfLineEnds(text);
}

}  // namespace

void HandOverVizuIniAtEnd(int32_t frameSkip) {
  platform::HandOverFileForBackstop(VizuIniPath(), VizuIniBytes(0, frameSkip));
}

bool WriteVizuIni(int32_t start, int32_t frameSkip) {
  const std::string path = VizuIniPath();
  if (WriteFileReplacing(path, VizuIniBytes(start, frameSkip))) return true;
  if (platform::HasKit() && !WriteWarningShown()) {
    WriteWarningShown() = true;
    platform::TheKit().dialogs().ShowMessageBox(
        GetCatalogText("Vizu.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"),
        GetCatalogText("書き込みエラー"), platform::MessageBoxButtons::Ok);
  }
  return false;
}
