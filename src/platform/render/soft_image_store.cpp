/*
 * Keeps CPU pixel buffers in a map keyed by registry handle; Make adds an entry, and ReleaseHandle
 * erases it.
 */
#include "platform/render/soft_image_store.h"

#include "platform/image/image_decoder.h"

namespace platform {

SoftImageStore::~SoftImageStore() { ReleaseAll(); }

int SoftImageStore::Make(int width, int height) {
  if (!ImageSizeAllowed(width, height, lastError_)) return -1;
  const int handle = handles_.Allocate(*this);
  buffers_.emplace(handle, FrameBuffer(width, height, 0xFF000000u));
  return handle;
}

FrameBuffer* SoftImageStore::Find(int handle) {
  auto it = buffers_.find(handle);
  return it == buffers_.end() ? nullptr : &it->second;
}

bool SoftImageStore::Release(int handle) {
  if (!buffers_.count(handle)) return false;
  return handles_.Release(handle);
}

void SoftImageStore::ReleaseAll() {
  // Handles are forgotten before the map is cleared, because erasing entries inside this loop
  // would invalidate its iterator.
  for (const auto& [handle, buffer] : buffers_) handles_.Forget(handle);
  buffers_.clear();
}

}  // namespace platform
