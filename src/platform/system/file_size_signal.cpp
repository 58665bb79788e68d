/*
 * Sets SIGXFSZ to ignored for the whole process, which programs it executes inherit.
 */
#include "platform/system/file_size_signal.h"

#include <signal.h>

namespace platform {

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  (void)::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace platform
