#include "platform/files/descriptors_run_out.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool DescriptorsRunOut() {
  // A descriptor of no file at all: asking for one touches no path.
  const int probe = eventfd(0, EFD_CLOEXEC);
  if (probe >= 0) {
    close(probe);
    return false;
  }
  return errno == EMFILE || errno == ENFILE;
}

}  // namespace platform
