#pragma once
// Opening a path below a folder's descriptor in one system call that never
// leaves that folder: the kernel follows the links on the way only while
// they stay below it, so nothing can be swapped in between a check and the
// open. Kernels before 5.6 (and sandboxes that filter the call) lack it;
// the caller then walks the path one name at a time.
#include <string>

namespace platform {

// Whether this kernel opens paths below a folder (asked once).
bool KernelOpensBeneath();

// The descriptor of `relative` below the open folder `folder`, opened with
// `flags` (O_CLOEXEC is added), or -1 with errno: EXDEV where the path or a
// link on it would leave `folder` (an absolute link, or ".." above it),
// ELOOP for a loop of links, ENOSYS where the kernel lacks the call.
int OpenBeneath(int folder, const std::string& relative, int flags);

}  // namespace platform
