/*
 * Carries a fault through a fixed order of steps: the game folder is cut from the paths, the lines
 * go to the error log, and only then does the player see them. The three lines travel together in
 * an ErrorBoxText, and the state of the running game is reached through TheErrorReportHost.
 * ReportErrorAtAnyStage hands over to ReportError while the game runs and otherwise logs and shows
 * the lines itself; LogErrorReport ends with the log.
 */
#include "runtime/error_reporter.h"

#include "catalogue/message_catalog.h"
#include "platform/kit.h"
#include "catalogue/catalog_format.h"
#include "runtime/char_code_types.h"
#include "runtime/error_box.h"
#include "runtime/error_log.h"
#include "runtime/program_message.h"
#include "runtime/game_folders.h"
#include "runtime/text_conversion.h"

namespace {

// Paths in messages are shown relative to the game folder: in the message
// everything up to the folder's first occurrence is dropped, in the other
// lines only a leading folder.
void CutGameFolder(ErrorBoxText& text) {
  const std::string folder = GameFolder();
  if (folder.empty()) return;
  // With the folder "/g/", the message "cannot open /g/Data/a.png" becomes "Data/a.png": the words
  // before the folder go too.
  const size_t found = text.message.find(folder);
  if (found != std::string::npos) text.message.erase(0, found + folder.size());
  for (std::string* line : {&text.line2, &text.line3}) *line = PathAsShown(*line);
}

bool WindowClosing() { return platform::HasKit() && platform::TheKit().WindowClosing(); }

}  // namespace

std::string ErrorLocationSuffix(const RunningLocation& location) {
  std::string suffix = " -->[";
  if (location.mapEventId != -1) suffix += "MapEv " + std::to_string(location.mapEventId) + "/";
  if (location.commonEventId != -1) suffix += FormatCatalogText("ｺﾓﾝ%d/", {location.commonEventId});
  suffix += FormatCatalogText("%d行]", {location.line});
  return suffix;
}

std::string TraceLocationSuffix(const RunningLocation& location) {
  std::string suffix = " -->[";
  if (location.mapEventId != -1) suffix += "MapEv" + std::to_string(location.mapEventId) + "/";
  if (location.commonEventId != -1) suffix += FormatCatalogText("ｺﾓﾝ%d/", {location.commonEventId});
  return suffix + FormatCatalogText("%d行]", {location.line});
}

namespace {

void LogReport(const ErrorBoxText& text) {
  AppendErrorLog(text.message);
  AppendErrorLog(text.line2);
  AppendErrorLog(text.line3);
  AppendErrorLog(ERROR_LOG_SEPARATOR);
}

}  // namespace

void LogErrorReport(std::string message, std::string line2, std::string line3) {
  // Paths are made relative to the game folder wherever they stand: these
  // messages name a file in their middle, and the words before it stay.
  ErrorBoxText text{std::move(message), std::move(line2), std::move(line3)};
  const std::string folder = GameFolder();
  for (std::string* line : {&text.message, &text.line2, &text.line3}) {
    // The empty test keeps the loop finite: an empty folder would be found at 0 each time and
    // erasing it would remove nothing. The search starts again from the front after each cut, so
    // every occurrence goes.
    for (size_t found; !folder.empty() && (found = line->find(folder)) != std::string::npos;)
      line->erase(found, folder.size());
  }
  LogReport(text);
}

void ReportErrorAtAnyStage(std::string message, std::string line2) {
  ErrorReportHost& host = TheErrorReportHost();
  // The reverse of the test that makes ReportError return at once, so a report handed over is not
  // dropped there.
  if (!host.ResetInProgress() && host.SceneNumber() > 0) {
    ReportError(true, std::move(message), std::move(line2), "");
    return;
  }
  host.FlushPendingSaves();
  ErrorBoxText text{std::move(message), std::move(line2), ""};
  CutGameFolder(text);
  LogReport(text);
  const std::string shown = text.line2.empty() ? text.message : text.message + "\n" + text.line2;
  if (platform::HasKit()) {
    platform::TheKit().dialogs().ShowMessageBox(shown, GetCatalogText("エラー"), platform::MessageBoxButtons::Ok);
  } else {
    PrintProgramMessage(shown);
  }
}

void ReportError(bool flushPendingSaves, std::string message, std::string line2, std::string line3) {
  ErrorReportHost& host = TheErrorReportHost();
  if (host.ResetInProgress() || host.SceneNumber() <= 0) return;
  host.StopMaskScreenDrawing();
  if (flushPendingSaves) host.FlushPendingSaves();

  ErrorBoxText text{std::move(message), std::move(line2), std::move(line3)};
  CutGameFolder(text);
  // Logged ahead of the closing test below, so a report made while the window closes still goes to
  // the file though no box follows.
  LogReport(text);

  // The scene number was above 0 on entry, so -1 here means that it changed during the steps
  // since.
  if (WindowClosing() || host.SceneNumber() == -1) {
    host.StopRun();
    return;
  }

  g_errorLogText += Utf8ToAnsi(text.message + "\r\n" + text.line2 + "\r\n" + text.line3 +
                                   ErrorLocationSuffix(host.Location()) + "\r\n",
                               GameLocaleName());
  host.SetLastErrorText(text.message + "\n" + text.line2 + "\n" + text.line3);
  host.RefreshDebugWindow();

  // The box comes last because it waits for the player; the logs and the last error text are set
  // by then.
  if (ShowErrorBox(text, host.ScreenWidth()) == ErrorBoxOutcome::WindowClosed) host.StopRun();
}
