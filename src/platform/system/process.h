#pragma once
// The program as a process: the arguments it was started with, starting it
// afresh, handing a file to the desktop's program for it, and the folder the
// program file lies in.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Keeps the arguments of main (argv[0] included) for a later restart. Called
// once at start-up; a second call replaces what was kept.
void RememberProgramArguments(int argc, const char* const* argv);
// The arguments kept by the call above; empty before it.
const std::vector<std::string>& ProgramArguments();
// Forgets the kept arguments (for tests).
void ForgetProgramArguments();

// Replaces this process by a fresh run of the program file (/proc/self/exe)
// with the kept arguments; no shell is involved. The caller settles its own
// affairs first (settings written, devices closed): nothing after this call
// runs when it succeeds. Returns only when the program could not be started,
// with false and the reason in `whyNot`.
bool RestartProgram(std::string* whyNot = nullptr);

// Replaces this process by `program` run with `arguments` (argv[0] first).
// Descriptors this process holds are not passed on, and the new program
// starts with no signals blocked. Returns only on failure, as above.
bool ReplaceProcess(const std::string& program, const std::vector<std::string>& arguments,
                    std::string* whyNot = nullptr);

// Told why an open failed after the opener started: it ended with a status
// other than 0 (the desktop has no program for the file, say) or on a
// signal. The reason says what the status means (see OpenerExitReason),
// then, after ": ", the first line the opener wrote to its error output,
// when it wrote one. Called on a thread of its own, once at most.
using OpenerFailed = std::function<void(const std::string& reason)>;

// Opens the file at `path` with the program the desktop associates with it,
// by running the desktop opener with the path as its only argument. No shell
// is involved, so spaces, quotes and shell syntax in the path reach the
// opener unchanged. Does not wait for the opener; it is reaped when it ends,
// and `whenFailed`, if given, hears of an opener that ended in failure. What
// the opener writes goes to no terminal: its output is dropped, and of its
// error output only the first line is told, to `whenFailed`.
// False, with the reason, when the opener could not be started.
bool OpenWithDesktop(const std::string& path, std::string* whyNot = nullptr, OpenerFailed whenFailed = {});

// Why the opener `opener` ended with `exitStatus` (not 0): for the statuses
// xdg-open documents, what the status means (1: a command line it did not
// accept, 2: a file that does not exist, 3: a tool it needs is missing, 4:
// the action failed), with the status; otherwise the status alone.
std::string OpenerExitReason(const std::string& opener, int exitStatus);

// The opener command: "xdg-open" unless replaced; looked up on PATH unless
// it contains a "/". Tests replace it, so no real desktop program starts.
std::string DesktopOpener();
void SetDesktopOpener(std::string command);
void ResetDesktopOpener();

// Sets the environment variable `name` to `value` for this process alone,
// unless it is set already: the programs this one starts (the desktop's
// opener, a restart) get it as the environment was given, unset.
void SetEnvironmentForThisProcess(const char* name, const char* value);

// The folder holding the program file, ending in "/"; "" when the system
// does not tell.
std::string ProgramFolder();

}  // namespace platform
