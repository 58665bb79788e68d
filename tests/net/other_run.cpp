/*
 * Runs a function in a forked child and keeps it in step with the test through two pipes. The
 * child writes a byte when it is ready and can then block on the other pipe. The test sends
 * nothing there: Finish closes its end, and that end of file lets the child go on.
 */
#include "other_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace net_testing {

namespace {

constexpr int kWaitMs = 20'000;

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

OtherRun::OtherRun(const std::function<int(OtherRun&)>& part) {
  if (pipe(ready_) != 0 || pipe(goOn_) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(ready_[0]);
    // With its own copy of the write end open, the child would never see the end of file.
    close(goOn_[1]);
    _exit(part(*this));
  }
  CloseIfOpen(ready_[1]);
  CloseIfOpen(goOn_[0]);
}

OtherRun::~OtherRun() {
  Finish();
  CloseIfOpen(ready_[0]);
  CloseIfOpen(goOn_[1]);
}

void OtherRun::SayReady() {
  const char byte = 'r';
  if (write(ready_[1], &byte, 1) != 1) _exit(100);
}

void OtherRun::WaitToGoOn() {
  char byte = 0;
  // Ends also when the test closes its end of the pipe.
  while (read(goOn_[0], &byte, 1) < 0 && errno == EINTR) {
  }
}

bool OtherRun::WaitUntilReady() {
  if (child_ <= 0) return false;
  pollfd ready{ready_[0], POLLIN, 0};
  if (poll(&ready, 1, kWaitMs) != 1) return false;
  char byte = 0;
  return read(ready_[0], &byte, 1) == 1;
}

int OtherRun::Finish() {
  if (child_ <= 0) return exitCode_;
  CloseIfOpen(goOn_[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (ended == 0) {
    kill(child_, SIGKILL);
    waitpid(child_, &status, 0);
  }
  // After the kill `ended` is still 0, so the result is -1.
  exitCode_ = ended == child_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  child_ = -1;
  return exitCode_;
}

}  // namespace net_testing
