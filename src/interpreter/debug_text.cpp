// The debug-text command (plain texts for the debug window, a message box,
// the picture watch and the value watch) and the writers of variables on the
// running event's behalf, which trace the watched variables.
#include <cstdlib>
#include <string>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "interpreter/variable_plus_info.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/error_log.h"
#include "runtime/error_reporter.h"
#include "runtime/replace_all.h"
#include "runtime/text_conversion.h"
#include "runtime/text_encoders.h"
#include "runtime/text_tokens.h"
#include "text/escape_expansion.h"

// Runs the debug-text command and writes variables for the running event, both feeding one log
// text in the game's code page. The command tests its raw text for a prefix: two of them add to or
// erase from the watch maps, while a plain text goes to the log. The variable writers turn
// relative addresses into absolute ones, look the result up in the value watch, then store. Lines
// are logged here only while the debug window is open.
std::map<int32_t, int32_t> g_watchedPictures;
// Keyed by the address after RewriteWriteAddress. Being in the map is what counts: the writers do
// not read the stored 1.
std::map<int32_t, int32_t> g_watchedVariables;

namespace {

constexpr std::string_view MESSAGE_BOX_PREFIX = "MessageBox:";
constexpr std::string_view PICTURE_WATCH_PREFIX = "PictureWatch:";
constexpr std::string_view VALUE_WATCH_PREFIX = "ValWatch:";
// From this editor version on, a write by a common event leaves selfMapOverride as it is; with
// older data each write sets it to the running map.
constexpr int32_t MAP_SELF_OVERRIDE_VERSION = 317;

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Appends `text` in the game's code page and a line end to the running log.
void AppendLogLine(const std::string& text) {
  g_errorLogText += Utf8ToAnsi(text, GameLocaleName());
  g_errorLogText += "\r\n";
}

// " -->[MapEv3/ｺﾓﾝ5/12行]": where a trace was written. Unlike the error
// reporter's suffix the map-event part has no space.
std::string LocationSuffix() {
  // Reads the running-event globals, where -1 means no such event and drops that part.
  std::string suffix = " -->[";
  if (g_runningMapEventId != -1) suffix += "MapEv" + IntToText(g_runningMapEventId) + "/";
  if (g_runningCommonEventId != -1) suffix += FormatCatalogText("ｺﾓﾝ%d/", {g_runningCommonEventId});
  return suffix + FormatCatalogText("%d行]", {g_runningLine});
}

// "ON=" switches a watch on; "OFF=" or nothing at all switches it off.
struct WatchDirective {
  bool on = false;
  std::string rest;
};

// The switch is cut off before escape codes are expanded, so an expanded value cannot turn a watch
// on. "ON=12" gives on and "12"; a bare "12" gives off and "12".
WatchDirective ParseWatch(std::string rest) {
  WatchDirective directive;
  if (StartsWith(rest, "ON=")) {
    directive.on = true;
    rest.erase(0, 3);
  } else if (StartsWith(rest, "OFF=")) {
    rest.erase(0, 4);
  }
  directive.rest = std::move(rest);
  return directive;
}

void ShowMessageBox(const std::string& text) {
  if (!platform::HasKit()) return;
  platform::TheKit().dialogs().ShowMessageBox(text, "Message", platform::MessageBoxButtons::Ok);
}

}  // namespace

void ResetInterpreterGlobals() {
  g_watchedPictures.clear();
  g_watchedVariables.clear();
  g_commonFileCache.clear();
  // -1 and not 0, since the location texts would print 0 as an event number.
  g_runningMapEventId = -1;
  g_runningCommonEventId = -1;
  g_runningLine = 0;
  g_positionWarningPending = 1;
}

uint8_t Vizu_Interpreter::CommandDebugText() {
  const EventCommand* command = currentCommand();
  const std::string text = command && !command->strings.empty() ? command->strings[0] : "";
  const auto expand = [&](const std::string& raw) {
    return ExpandEscapeCodes(raw, eventId, commonEventNumber, mapNumber);
  };
  // This branch does not return: with the debug window open the whole text, prefix included, is
  // logged as well. The box does not depend on that window.
  if (StartsWith(text, MESSAGE_BOX_PREFIX)) {
    ShowMessageBox(expand(text.substr(MESSAGE_BOX_PREFIX.size())));
  } else if (StartsWith(text, PICTURE_WATCH_PREFIX)) {
    const WatchDirective directive = ParseWatch(text.substr(PICTURE_WATCH_PREFIX.size()));
    // A text that does not start with a number counts as picture 0.
    const int32_t n = std::atoi(expand(directive.rest).c_str());
    std::string message;
    if (directive.on) {
      g_watchedPictures[n] = 1;
      message = FormatCatalogText("# 開始 ﾋﾟｸﾁｬ番号監視 %d", {n});
    } else {
      g_watchedPictures.erase(n);
      message = FormatCatalogText("# 終了 ﾋﾟｸﾁｬ番号監視 %d", {n});
    }
    if (g_debugWindowOpen) AppendLogLine(message);
    g_debugWindowDirty = 1;
    return 1;
  } else if (StartsWith(text, VALUE_WATCH_PREFIX)) {
    const WatchDirective directive = ParseWatch(text.substr(VALUE_WATCH_PREFIX.size()));
    int32_t id = std::atoi(expand(directive.rest).c_str());
    // Keeps the watch under the address the writers look up: in common event 5, 1,600,003 becomes
    // 15,000,503. A refused address leaves the watches as they were.
    if (!RewriteWriteAddress(id, true)) return 1;
    std::string message;
    if (directive.on) {
      g_watchedVariables[id] = 1;
      message = FormatCatalogText("# 開始 変数監視=> %d", {id});
    } else {
      g_watchedVariables.erase(id);
      message = FormatCatalogText("# 停止 変数監視=> %d", {id});
    }
    if (g_debugWindowOpen) AppendLogLine(message);
    g_debugWindowDirty = 1;
    return 1;
  }
  if (g_debugWindowOpen != 1) return 1;
  std::string shown = ReplaceAll(expand(text), "\n", "\r\n");
  // No line end yet, so the location lands on the same line as the end of the text.
  g_errorLogText += Utf8ToAnsi(StripControlTokens(shown), GameLocaleName());
  AppendLogLine(LocationSuffix());
  g_debugWindowDirty = 1;
  return 1;
}

// Turns an address relative to the running event into an absolute one, in place; others pass
// unchanged. In common event 5, 1,600,012 gives 15,000,512; in map event 3, 1,100,004 gives
// 1,000,034 and 9,190,002 gives 9,100,032. False comes back just when the 1,100,000 range is used
// without a map event, and the caller must then drop the write.
bool Vizu_Interpreter::RewriteWriteAddress(int32_t& id, bool numberForms) {
  if (id >= 1'600'000 && id <= 1'699'999) {
    id = 15'000'000 + commonEventNumber * 100 + id % 100;
  } else if (numberForms && id >= 1'100'000 && id <= 1'199'999) {
    if (eventId == -1) {
      ReportError(true,
                  FormatCatalogText("マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d",
                                    {id}),
                  BuildErrorLocation(), "");
      return false;
    }
    id = 1'000'000 + eventId * 10 + id % 10;
  } else if (id >= 9'190'000 && id <= 9'199'999) {
    id = 9'100'000 + eventId * 10 + id % 10;
  }
  return true;
}

void Vizu_Interpreter::SetVariable(int32_t id, int32_t value) {
  if (!RewriteWriteAddress(id, true)) return;
  // The trace shows the value passed in, logged before the store is touched, not one read back.
  if (g_debugWindowOpen && !g_watchedVariables.empty() && g_watchedVariables.count(id) != 0) {
    AppendLogLine(FormatCatalogText("# ValWatch=>  %d = %s", {id, IntToText(value)}) + "\r\n    " + LocationSuffix());
    g_debugWindowDirty = 1;
  }
  if (commonEventNumber == -1 || g_editorVersion < MAP_SELF_OVERRIDE_VERSION) g_variables.selfMapOverride = mapNumber;
  g_variables.SetNumber(id, value);
}

void Vizu_Interpreter::SetVariableString(int32_t id, const std::string& text) {
  // With false, an address in the 1,100,000 range is not rewritten and goes on to SetString as it
  // stands.
  if (!RewriteWriteAddress(id, false)) return;
  if (g_debugWindowOpen && !g_watchedVariables.empty() && g_watchedVariables.count(id) != 0) {
    // The text is not formatted: its "%" signs stay as they are.
    const std::string head = ReplaceAll(GetCatalogText("# ValWatch=>  %d = %s"), "%d = %s", "");
    AppendLogLine(head + IntToText(id) + " = " + text + "\r\n    " + LocationSuffix());
    g_debugWindowDirty = 1;
  }
  if (commonEventNumber == -1 || g_editorVersion < MAP_SELF_OVERRIDE_VERSION) g_variables.selfMapOverride = mapNumber;
  g_variables.SetString(id, nullptr, text);
}
