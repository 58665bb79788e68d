#pragma once
// A write past the limit on the size of the files a process may write
// (RLIMIT_FSIZE: `ulimit -f`, prlimit, a service manager's setting) raises
// SIGXFSZ, whose default action ends the process on the spot. The program
// ignores that signal, so such a write fails with EFBIG instead, as a write
// fails on a full disk, and every writer takes its failure path (a save's
// report, the error log's loss said once, the settings file's message).

namespace platform {

// Ignores SIGXFSZ for the rest of the process's life; the program does
// this once, at its start, before it writes anything.
void IgnoreFileSizeSignal();

}  // namespace platform
