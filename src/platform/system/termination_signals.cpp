#include "platform/system/termination_signals.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>

namespace platform {
namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXCPU};
// The exit status of a forked child that ends before it shows anything.
constexpr int kChildEndedEarly = 1;

// What a signal handler and a forked child tell each other. It lives in a
// page shared with forked children, so each side sees the other's stores:
// the child writes its process id, the program's handler the signal. Both
// fields are lock-free atomics, safe in a handler and across processes.
struct SharedState {
  std::atomic<int> signal{0};
  std::atomic<pid_t> child{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

// Used until the handlers are installed (and should the shared page not be
// had): nothing forks a box before then.
SharedState g_unsharedState;
std::atomic<SharedState*> g_state{&g_unsharedState};

// Posted by the handler when it notes a first signal (posting is safe in a
// handler), so a thread can wait for the request without polling. Made
// before any handler is installed; the handler posts only once it is.
sem_t g_noted;
std::atomic<bool> g_notedReady{false};

void EnsureNotedSemaphore() {
  static std::once_flag once;
  std::call_once(once, [] { g_notedReady.store(sem_init(&g_noted, 0, 0) == 0); });
}

// Set on the thread that lives inside a ForkedChildrenEndWithProgram; a
// forked child is a copy of that thread and sees it set too.
thread_local bool t_childrenEndWithProgram = false;
// The process that forked, as the child reads it after the fork.
pid_t g_forkingProcess = 0;

void OnTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  SharedState& state = *g_state.load();
  int none = 0;
  if (!state.signal.compare_exchange_strong(none, signalNumber)) {
    // Past the soft limit on CPU time the system repeats its warning every
    // second of CPU time until the hard limit: a repeat asks nothing more
    // than the first did. An orderly end that hangs is the backstop's.
    if (signalNumber == SIGXCPU) {
      errno = savedErrno;
      return;
    }
    // The second signal: the orderly end takes too long or hangs. The
    // signal is blocked while its handler runs, so it takes effect, with
    // its default action, as the handler returns.
    ::signal(signalNumber, SIG_DFL);
    raise(signalNumber);
  } else {
    if (const pid_t child = state.child.load(); child > 0) kill(child, SIGKILL);
    if (g_notedReady.load()) sem_post(&g_noted);
  }
  errno = savedErrno;
}

void BeforeFork() {
  if (t_childrenEndWithProgram) g_forkingProcess = getpid();
}

// Runs in the child of every fork, before the child goes on; only calls
// that are safe in a signal handler are made here.
void AfterForkInChild() {
  if (!t_childrenEndWithProgram) return;
  for (int signalNumber : kTerminationSignals) ::signal(signalNumber, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  SharedState& state = *g_state.load();
  // Stored before the signal is read, and the handler stores the signal
  // before it reads the child: a signal at any moment of the fork is seen
  // by one side or the other.
  state.child.store(getpid());
  if (state.signal.load() != 0 || getppid() != g_forkingProcess) _exit(kChildEndedEarly);
}

SharedState* MakeSharedState() {
  void* page = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) {
    g_unsharedState.signal.store(0);
    g_unsharedState.child.store(0);
    return &g_unsharedState;
  }
  return new (page) SharedState;
}

}  // namespace

void InstallTerminationHandlers() {
  // A fresh page: a process forked from one that installed them (a test's
  // child) does not share its requests with its parent. An earlier page is
  // left mapped, as a handler may still read it.
  g_state.store(MakeSharedState());
  EnsureNotedSemaphore();
  static const bool forkHooks = pthread_atfork(BeforeFork, nullptr, AfterForkInChild) == 0;
  (void)forkHooks;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kTerminationSignals) sigaddset(&action.sa_mask, signalNumber);
  // Interrupted reads and writes go on: the request is noticed by the loops.
  action.sa_flags = SA_RESTART;
  for (int signalNumber : kTerminationSignals) {
    // A signal ignored when the program started stays ignored: whoever
    // started it asked for that (nohup, a shell's job in the background).
    struct sigaction inherited {};
    if (sigaction(signalNumber, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &action, nullptr);
  }
}

int TerminationSignal() { return g_state.load()->signal.load(); }

void ForgetTerminationRequest() {
  SharedState& state = *g_state.load();
  state.signal.store(0);
  state.child.store(0);
}

int WaitForTerminationSignal() {
  EnsureNotedSemaphore();
  if (!g_notedReady.load()) {
    // No semaphore to be had: ask now and then instead.
    while (TerminationSignal() == 0) usleep(20 * 1000);
    return TerminationSignal();
  }
  while (sem_wait(&g_noted) != 0 && errno == EINTR) {
  }
  return TerminationSignal();
}

void EndByTerminationSignal() {
  const int signalNumber = TerminationSignal();
  if (signalNumber == 0) return;
  std::fflush(nullptr);
  EndBySignalAtOnce(signalNumber);
}

void EndProcessNow(int exitCode) {
  EndByTerminationSignal();
  std::fflush(nullptr);
  _exit(exitCode);
}

void TakeDefaultActionWithoutCore(int signalNumber) {
  ::signal(signalNumber, SIG_DFL);
  // An end asked for is no crash: a signal whose default action dumps core
  // (SIGXCPU, SIGQUIT) ends the process without leaving one.
  rlimit core{};
  if (getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur != 0) {
    core.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &core);
  }
}

void EndBySignalAtOnce(int signalNumber) {
  TakeDefaultActionWithoutCore(signalNumber);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

ForkedChildrenEndWithProgram::ForkedChildrenEndWithProgram() : outer_(!t_childrenEndWithProgram) {
  t_childrenEndWithProgram = true;
}

ForkedChildrenEndWithProgram::~ForkedChildrenEndWithProgram() {
  if (!outer_) return;
  t_childrenEndWithProgram = false;
  // The child has been waited for: its number may be given to another
  // process from now on.
  g_state.load()->child.store(0);
}

}  // namespace platform
