#pragma once
// The error reporter's view of the running game: the run state's scene
// number, reset flag, command counter and last error text, the mask screen,
// the pending saves and the screen width.
#include <memory>

#include "runtime/error_report_host.h"

std::unique_ptr<ErrorReportHost> MakeGameErrorHost();
