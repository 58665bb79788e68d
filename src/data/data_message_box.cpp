/*
 * Sends data faults to the error log and a message box, the graver ones also marking the run as
 * failed. Logging and marking come before the box, so neither waits for the player to close it.
 */
#include "data/data_message_box.h"

#include "data/program_exit.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"

void ShowDataMessageBox(const std::string& text, const std::string& caption, platform::MessageBoxButtons buttons) {
  if (!platform::HasKit()) return;
  platform::TheKit().dialogs().ShowMessageBox(text, caption, buttons);
}

void ReportDataFault(const std::string& text, const std::string& caption, platform::MessageBoxButtons buttons,
                     const std::string& detail) {
  LogErrorReport(text, detail);
  ShowDataMessageBox(text, caption, buttons);
}

void ReportGameEndingDataFault(const std::string& text, const std::string& caption,
                               platform::MessageBoxButtons buttons) {
  LogErrorReport(text);
  NoteRunFailed();
  ShowDataMessageBox(text, caption, buttons);
}

void ReportDamagedDataFile(const std::string& text, const std::string& path, const std::string& caption,
                           platform::MessageBoxButtons buttons) {
  LogErrorReport(text, path);
  NoteRunFailed();
  // The box gets the path below a blank line, while the log takes it as a separate detail.
  ShowDataMessageBox(text + "\r\n\r\n" + path, caption, buttons);
}
