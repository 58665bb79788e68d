#include "child_check.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
  return said.substr(1);
}

bool GiveUpSuperuser() {
  if (::geteuid() != 0) return true;
  // The change of user leaves the process undumpable, its /proc entries the
  // superuser's; an ordinary user's process sees its own.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::geteuid() == kNobody &&
         ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

bool HandToChild(const std::string& path) {
  if (::geteuid() != 0) return true;
  return ::lchown(path.c_str(), kNobody, kNobody) == 0;
}

}  // namespace testing_support
