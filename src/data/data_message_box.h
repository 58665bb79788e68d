#pragma once
// Message boxes of the data readers (no owner window). Without a kit nothing
// is shown, so a reader can run where there is no window at all.
#include <string>

#include "platform/dialogs/dialogs.h"

void ShowDataMessageBox(const std::string& text, const std::string& caption,
                        platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok);

// A data reader's report that lets the game go on: the text (and `detail`,
// such as the file's path) is written to "Vizu_ErrorLog.txt" as a report,
// so it outlives the box, and shown in the reader's box.
void ReportDataFault(const std::string& text, const std::string& caption,
                     platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok,
                     const std::string& detail = {});

// A data file the game cannot go on without is missing or damaged: the text
// is written to "Vizu_ErrorLog.txt" as a report (the box alone is gone once
// the program has ended), shown in the reader's box, and the run is marked
// as failed, so the program exits with an error whatever ends it.
void ReportGameEndingDataFault(const std::string& text, const std::string& caption,
                               platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok);

// A data file is damaged but the game plays on with what could be read: the
// text and the file's path (the game folder cut from it) are written to
// "Vizu_ErrorLog.txt" as a report, the reader's box shows the text naming
// the file, and the run is marked as failed.
void ReportDamagedDataFile(const std::string& text, const std::string& path, const std::string& caption,
                           platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok);
