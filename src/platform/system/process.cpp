#include "platform/system/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/system/error_output_drain.h"
#include "platform/system/memory_refusal.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kDefaultDesktopOpener = "xdg-open";
constexpr const char* kProgramFileLink = "/proc/self/exe";

std::vector<std::string>& KeptArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

struct DesktopOpenerSetting {
  std::mutex mutex;
  std::string command = kDefaultDesktopOpener;
};

DesktopOpenerSetting& OpenerSetting() {
  static DesktopOpenerSetting setting;
  return setting;
}

void SetReason(std::string* whyNot, const std::string& what, int error) {
  if (whyNot) *whyNot = what + ": " + std::generic_category().message(error);
}

// The argv array of exec and spawn: pointers into `arguments`, then a null.
std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Marks every descriptor above the standard three close-on-exec, so the
// program started in this process's place does not inherit audio devices,
// open files or sockets it knows nothing of. Kernels older than 5.11 lack
// the flag of close_range; the descriptors are then walked one by one.
void MarkDescriptorsCloseOnExec() {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd < 3) continue;
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0) fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
  closedir(folder);
}

// What went wrong with an opener that ended with `status`, or "" when it
// ended well: what the status means, and the first line of what the opener
// wrote to its error output, which says why in its own words.
std::string FailureOfEndedChild(const std::string& program, int status, const std::string& firstErrorLine) {
  std::string failure;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) failure = OpenerExitReason(program, WEXITSTATUS(status));
  if (WIFSIGNALED(status)) failure = program + " ended on signal " + std::to_string(WTERMSIG(status));
  if (!failure.empty() && !firstErrorLine.empty()) failure += ": " + firstErrorLine;
  return failure;
}

// Waits for a started child in the background, so that it does not linger
// as a zombie once it ends, reading its error output meanwhile, and
// tells `whenFailed` of a failed end. The thread then passes on what
// programs the child started still write, until they close the output.
void ReapWhenDone(pid_t child, const std::string& program, OpenerFailed whenFailed, ErrorOutputDrain errorOutput) {
  auto reap = [child, program, whenFailed = std::move(whenFailed), errorOutput = std::move(errorOutput)]() mutable {
    int status = 0;
    pid_t ended = -1;
    // A request for memory that fails on this thread ends only the passing
    // on of the output, or the telling of a failure: the child is still
    // waited for.
    (void)RanWithinMemory([&] {
      errorOutput.DrainUntil([&] {
        ended = waitpid(child, &status, WNOHANG);
        return ended == child;
      });
    });
    if (ended != child) {
      while ((ended = waitpid(child, &status, 0)) == -1 && errno == EINTR) {
      }
    }
    if (ended == child && whenFailed) {
      (void)RanWithinMemory([&] {
        if (std::string failure = FailureOfEndedChild(program, status, errorOutput.FirstLine()); !failure.empty())
          whenFailed(failure);
      });
    }
    (void)RanWithinMemory([&] { errorOutput.DrainRest(); });
  };
  try {
    std::thread(std::move(reap)).detach();
  } catch (const std::system_error&) {
    // No thread to wait with: collect the child now if it has already ended;
    // otherwise it stays a zombie until this program ends.
    int status = 0;
    waitpid(child, &status, WNOHANG);
  }
}

// Spawn settings for a program that lives on its own: its own process
// group, so a Ctrl+C meant for the runtime does not reach it, no blocked
// signals, and default handling of every signal the runtime ignores.
class DetachedSpawnAttributes {
 public:
  DetachedSpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~DetachedSpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  DetachedSpawnAttributes(const DetachedSpawnAttributes&) = delete;
  DetachedSpawnAttributes& operator=(const DetachedSpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Descriptors for such a program: nothing to read on standard input, its
// output to /dev/null, `errorOutput` as its error stream (/dev/null too when
// it is -1), and none of the runtime's other descriptors. Nothing it writes
// reaches the runtime's terminal: the failure it tells goes to the log.
class DetachedSpawnFiles {
 public:
  explicit DetachedSpawnFiles(int errorOutput) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorOutput != -1) {
      posix_spawn_file_actions_adddup2(&actions_, errorOutput, STDERR_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  }
  ~DetachedSpawnFiles() { posix_spawn_file_actions_destroy(&actions_); }
  DetachedSpawnFiles(const DetachedSpawnFiles&) = delete;
  DetachedSpawnFiles& operator=(const DetachedSpawnFiles&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The environment variables this process set for itself alone.
std::vector<std::string>& OwnVariables() {
  static std::vector<std::string> names;
  return names;
}

// This process's environment without the variables it set for itself.
std::vector<char*> ChildEnvironment() {
  std::vector<char*> passed;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const bool own = std::any_of(OwnVariables().begin(), OwnVariables().end(), [&variable](const std::string& name) {
      return variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=';
    });
    if (!own) passed.push_back(*entry);
  }
  passed.push_back(nullptr);
  return passed;
}

}  // namespace

void SetEnvironmentForThisProcess(const char* name, const char* value) {
  if (std::getenv(name) != nullptr) return;
  if (::setenv(name, value, 0) == 0) OwnVariables().emplace_back(name);
}

void RememberProgramArguments(int argc, const char* const* argv) {
  std::vector<std::string>& kept = KeptArguments();
  kept.clear();
  if (!argv) return;
  for (int i = 0; i < argc && argv[i]; ++i) kept.emplace_back(argv[i]);
}

const std::vector<std::string>& ProgramArguments() { return KeptArguments(); }

void ForgetProgramArguments() { KeptArguments().clear(); }

bool RestartProgram(std::string* whyNot) { return ReplaceProcess(kProgramFileLink, ProgramArguments(), whyNot); }

bool ReplaceProcess(const std::string& program, const std::vector<std::string>& arguments, std::string* whyNot) {
  std::vector<std::string> argumentCopy = arguments;
  // Without arguments the program still gets a name of its own.
  if (argumentCopy.empty()) argumentCopy.push_back(program);
  std::vector<char*> argv = ArgumentPointers(argumentCopy);

  MarkDescriptorsCloseOnExec();
  sigset_t none;
  sigset_t previous;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, &previous);

  std::vector<char*> environment = ChildEnvironment();
  execve(program.c_str(), argv.data(), environment.data());

  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  SetReason(whyNot, "cannot start " + program, error);
  return false;
}

bool OpenWithDesktop(const std::string& path, std::string* whyNot, OpenerFailed whenFailed) {
  if (path.empty()) {
    if (whyNot) *whyNot = "no file to open";
    return false;
  }
  std::vector<std::string> arguments{DesktopOpener(),
                                     // A name starting with "-" would be read as an option.
                                     path.front() == '-' ? "./" + path : path};
  std::vector<char*> argv = ArgumentPointers(arguments);

  ErrorOutputDrain errorOutput;
  const DetachedSpawnAttributes attributes;
  const DetachedSpawnFiles files(errorOutput.ChildEnd());
  pid_t child = 0;
  std::vector<char*> environment = ChildEnvironment();
  const int error = posix_spawnp(&child, argv[0], files.get(), attributes.get(), argv.data(), environment.data());
  errorOutput.CloseChildEnd();
  if (error != 0) {
    SetReason(whyNot, "cannot start " + arguments[0], error);
    return false;
  }
  ReapWhenDone(child, arguments[0], std::move(whenFailed), std::move(errorOutput));
  return true;
}

std::string OpenerExitReason(const std::string& opener, int exitStatus) {
  // The statuses xdg-open documents (xdg-open(1), "Exit Codes").
  const std::string status = " (status " + std::to_string(exitStatus) + ")";
  switch (exitStatus) {
    case 1:
      return opener + " did not accept its command line" + status;
    case 2:
      return opener + " found no such file" + status;
    case 3:
      return "a tool that " + opener + " needs was not found" + status;
    case 4:
      return opener + " tried to open the file and failed" + status;
    default:
      return opener + " ended with status " + std::to_string(exitStatus);
  }
}

std::string DesktopOpener() {
  DesktopOpenerSetting& setting = OpenerSetting();
  const std::lock_guard lock(setting.mutex);
  return setting.command;
}

void SetDesktopOpener(std::string command) {
  DesktopOpenerSetting& setting = OpenerSetting();
  const std::lock_guard lock(setting.mutex);
  setting.command = std::move(command);
}

void ResetDesktopOpener() { SetDesktopOpener(kDefaultDesktopOpener); }

std::string ProgramFolder() {
  // The link's length is not known beforehand: grow the buffer until the
  // whole target fits.
  std::string target(256, '\0');
  while (true) {
    const ssize_t length = readlink(kProgramFileLink, target.data(), target.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      break;
    }
    if (target.size() >= (1u << 20)) return {};
    target.resize(target.size() * 2);
  }
  const size_t lastSlash = target.rfind('/');
  if (lastSlash == std::string::npos) return {};
  return target.substr(0, lastSlash + 1);
}

}  // namespace platform
