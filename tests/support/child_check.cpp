/*
 * Runs a check in a forked copy of the process and brings its verdict back to the parent as text
 * through a pipe, so that whatever the check does to its own process ends with the child. The
 * capability drop further down is for use inside such a check, since the process that calls it
 * cannot take the power back.
 */
#include "child_check.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace testing_support {

std::string CheckInChild(const std::function<std::string()>& check) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return std::string("no child: ") + std::strerror(errno);
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    // "+" first: a child that ends before its word is told from one whose
    // checks all held.
    const std::string said = "+" + check();
    for (size_t at = 0; at < said.size();) {
      const ssize_t wrote = ::write(pipeFds[1], said.data() + at, said.size() - at);
      if (wrote <= 0 && errno != EINTR) break;
      if (wrote > 0) at += static_cast<size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string said;
  char piece[512];
  // The pipe is drained before waitpid: a text larger than the pipe holds would block the child in
  // write while the parent waited for its end. The loop ends once no write end is open, the
  // parent's own copy included.
  for (;;) {
    const ssize_t got = ::read(pipeFds[0], piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    said.append(piece, static_cast<size_t>(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return "the child ended on signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !said.starts_with('+'))
    return "the child ended without a word (status " + std::to_string(status) + ")";
  // Only the mark is cut off, so "+" alone becomes the empty text that means success.
  return said.substr(1);
}

bool GiveUpWritingPastPermissions() {
  // The capability sets of the process (this thread, its only one in a
  // forked child), without the one that writes past permissions.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, sets) != 0) return false;
  constexpr uint32_t kWritePastPermissions = uint32_t{1} << CAP_DAC_OVERRIDE;
  static_assert(CAP_DAC_OVERRIDE < 32, "in the first word of the sets");
  sets[0].effective &= ~kWritePastPermissions;
  // Left in the permitted set, the capability could be raised into the effective set again.
  sets[0].permitted &= ~kWritePastPermissions;
  sets[0].inheritable &= ~kWritePastPermissions;
  if (::syscall(SYS_capset, &header, sets) != 0) return false;
  __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3] = {};
  return ::syscall(SYS_capget, &header, now) == 0 && (now[0].effective & kWritePastPermissions) == 0;
}

}  // namespace testing_support
