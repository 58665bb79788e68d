#include "platform/files/beneath_open.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenBeneath(int folder, const std::string& relative, int flags) {
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // The kernel asks for a retry when a rename elsewhere raced a step up;
  // a neighbour who keeps renaming gets a refusal, not a stall.
  long descriptor = -1;
  for (int tries = 0; tries < 64; ++tries) {
    descriptor = ::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
    if (descriptor >= 0 || (errno != EAGAIN && errno != EINTR)) break;
  }
  return static_cast<int>(descriptor);
}

bool KernelOpensBeneath() {
  static const bool opens = [] {
    const int descriptor = OpenBeneath(AT_FDCWD, ".", O_PATH | O_DIRECTORY);
    if (descriptor < 0) return errno != ENOSYS && errno != EPERM;
    ::close(descriptor);
    return true;
  }();
  return opens;
}

}  // namespace platform
