#pragma once
// The common-event pre-compiler (Vizu_Variables::PrepareCommonEvents): after
// the common events are loaded it rewrites their command lists once, in
// place: runs of inert commands, loop ends, breaks, continues, case markers
// and label jumps get their targets; number branches, variable operations
// and database commands get bound operands, the simplest of them a fast
// code. Map-event lists are never prepared. A test play that watches values
// with "ValWatch:" keeps every list as loaded, because the fast codes bypass
// the watch.
//
// The passes are free functions on one list so that tests and the dump can
// run them without the kit.
#include <cstdint>
#include <vector>

#include "data/event_command.h"

// The outcome of preparing one list.
enum class PrepareOutcome { Prepared, ValueWatchFound };

// Passes A to D over `list`, the commands of common event
// `commonEventNumber`; `testPlay` as g_testPlay. ValueWatchFound: the list
// holds a "ValWatch:" text in a test play; it is then partly prepared and
// the caller restores it.
PrepareOutcome PrepareCommandList(std::vector<EventCommand>& list, int32_t commonEventNumber, bool testPlay);

// The passes, in the order PrepareCommandList runs them.
void PrepareInertRuns(std::vector<EventCommand>& list, bool testPlay);  // A
void PrepareContinueTargets(std::vector<EventCommand>& list);          // B
void PrepareLoopEndsAndBreaks(std::vector<EventCommand>& list);        // C
PrepareOutcome PrepareEachCommand(std::vector<EventCommand>& list, int32_t commonEventNumber, bool testPlay);  // D

// The per-command steps of pass D.
void PrepareNumberBranch(std::vector<EventCommand>& list, size_t line, int32_t commonEventNumber);
void PrepareVariableOperation(EventCommand& command, int32_t commonEventNumber);
void PrepareDatabaseCommand(EventCommand& command, int32_t commonEventNumber);
void PrepareLabelJump(std::vector<EventCommand>& list, size_t line);

// Debug texts that the pre-compiler and the debug-text command tell apart.
inline constexpr const char* MESSAGE_BOX_TEXT_PREFIX = "MessageBox:";
inline constexpr const char* VALUE_WATCH_TEXT_PREFIX = "ValWatch:";
