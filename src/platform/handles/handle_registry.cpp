#include "platform/handles/handle_registry.h"

#include <limits>

namespace platform {

int HandleRegistry::Allocate(HandleOwner& owner) {
  // Numbers are not reused while the counter lasts, so a stale handle kept by
  // the game never names a newer object.
  while (owners_.count(next_)) next_ = next_ == std::numeric_limits<int>::max() ? 1 : next_ + 1;
  const int handle = next_;
  owners_[handle] = &owner;
  next_ = next_ == std::numeric_limits<int>::max() ? 1 : next_ + 1;
  return handle;
}

bool HandleRegistry::Release(int handle) {
  auto it = owners_.find(handle);
  if (it == owners_.end()) return false;
  HandleOwner* owner = it->second;
  owners_.erase(it);
  owner->ReleaseHandle(handle);
  return true;
}

void HandleRegistry::Forget(int handle) { owners_.erase(handle); }

HandleOwner* HandleRegistry::OwnerOf(int handle) const {
  auto it = owners_.find(handle);
  return it == owners_.end() ? nullptr : it->second;
}

}  // namespace platform
