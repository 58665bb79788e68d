#include "platform/files/descriptors_run_out.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool DescriptorsRunOut(int wanted) {
  // Descriptors of no file at all: asking for them touches no path.
  constexpr int kMostProbes = 16;
  int probes[kMostProbes];
  int held = 0;
  bool runOut = false;
  while (held < wanted && held < kMostProbes) {
    const int probe = eventfd(0, EFD_CLOEXEC);
    if (probe < 0) {
      runOut = errno == EMFILE || errno == ENFILE;
      break;
    }
    probes[held++] = probe;
  }
  for (int i = 0; i < held; ++i) close(probes[i]);
  return runOut;
}

}  // namespace platform
