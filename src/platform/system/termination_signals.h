#pragma once
// The signals that ask the program to end: SIGINT (Ctrl+C), SIGTERM (kill,
// timeout, a service manager), SIGHUP (the terminal went away) and SIGXCPU
// (the soft limit on CPU time was reached: ulimit -t, prlimit --cpu; the
// hard limit's SIGKILL follows). The first
// one is only noted: the kit's message pump then reports the window closing,
// so every loop, a box waiting for the player included, ends the way it does
// for a closed window and the program shuts down in order. A second one ends
// the process at once, by the signal's default action, should that orderly
// end hang; the system's repeats of SIGXCPU, one a second of CPU time, are
// not a second request. An end by a signal leaves no core file.

namespace platform {

// Installs the handlers (the program does this once, before it opens a
// window); a signal ignored when the program started (nohup, a job a shell
// started in the background) stays ignored. Any earlier request is
// forgotten.
void InstallTerminationHandlers();

// The signal that asked the program to end, or 0 when none has.
int TerminationSignal();
inline bool TerminationRequested() { return TerminationSignal() != 0; }

// Forgets a request (for tests).
void ForgetTerminationRequest();

// Blocks until the handlers note a termination signal (the first of a
// request) and returns its number; 0 when the request it woke for was
// forgotten meanwhile. For a thread that watches how long the end takes.
int WaitForTerminationSignal();

// Ends the process by the signal that asked for the end, with its default
// action, so whoever started the program sees how it ended (a shell stops a
// script on Ctrl+C only then). Standard output and error are flushed first.
// Returns when no signal asked.
void EndByTerminationSignal();

// Ends the process at once by `signalNumber`'s default action, flushing
// nothing (a thread that hangs may hold a stream's lock).
[[noreturn]] void EndBySignalAtOnce(int signalNumber);

// Makes `signalNumber`'s default action the one it takes from now on, with
// no core file left should that action dump one (see EndBySignalAtOnce).
// Only calls safe in a signal handler are made.
void TakeDefaultActionWithoutCore(int signalNumber);

// Ends the process now, once its work is done, without tearing down what
// it still holds (the system takes that back): by the signal that asked for
// the end, as EndByTerminationSignal does, or else with `exitCode`.
// Standard output and error are flushed first; nothing else runs, neither
// destructors nor the handlers libraries leave for the exit.
[[noreturn]] void EndProcessNow(int exitCode);

// While one lives, the processes this thread forks (a library that shows a
// message box in a child process and waits for it) end with the program: a
// termination signal kills such a child at once, so the wait for it
// returns; one forked after the signal ends before it shows anything; the
// terminal's Ctrl+C ends it as well; and it does not outlive the program.
// Processes forked by other threads, or outside its life, are left alone.
class ForkedChildrenEndWithProgram {
 public:
  ForkedChildrenEndWithProgram();
  ~ForkedChildrenEndWithProgram();
  ForkedChildrenEndWithProgram(const ForkedChildrenEndWithProgram&) = delete;
  ForkedChildrenEndWithProgram& operator=(const ForkedChildrenEndWithProgram&) = delete;

 private:
  bool outer_;
};

}  // namespace platform
