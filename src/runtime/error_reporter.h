#pragma once
// The one error path for faults in the game's scripts and data.
#include <string>

#include "runtime/error_report_host.h"

// Reports up to three lines (UTF-8; any may be empty): the message first,
// then what the caller chooses (a location, a path, a value). They go to
// "Vizu_ErrorLog.txt", to the running log with the location of the running
// command, to the run state's last error text and into the error box, which
// waits for the player; then the game goes on. Nothing happens while a return
// to the title is under way or the scene number is 0 or less. With
// `flushPendingSaves` the pending save files are written first.
void ReportError(bool flushPendingSaves, std::string message, std::string line2, std::string line3);

// A damaged data file, which the player must hear of whatever the stage of
// the run: reported as ReportError does while the game runs. Before that
// (the scene number is 0 or less, or a return to the title is under way),
// where ReportError stays silent, the lines still go to "Vizu_ErrorLog.txt"
// and to the kit's message box (printed on stderr when there is no window).
void ReportErrorAtAnyStage(std::string message, std::string line2 = {});

// Writes a report to "Vizu_ErrorLog.txt" only (the three lines and the
// separator; the game folder taken out of the paths in them), at any stage
// of the run: for faults that a reader shows in a box of its own.
void LogErrorReport(std::string message, std::string line2 = {}, std::string line3 = {});

// " -->[MapEv 3/Common5/12line]": the location of the running command as the
// running log shows it after each report; the parts of events that are not
// running (-1) are left out.
std::string ErrorLocationSuffix(const RunningLocation& location);
// " -->[MapEv3/ｺﾓﾝ5/12行]": where a watch or trace line was written; unlike
// the error suffix, the map-event part has no space.
std::string TraceLocationSuffix(const RunningLocation& location);
