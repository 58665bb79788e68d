#include "shell/offscreen_images.h"

#include <vector>

#include "platform/kit.h"

int OffscreenImages::Create(int width, int height) {
  if (width <= 0 || height <= 0 || !platform::HasKit()) return -1;
  const int handle = platform::TheKit().handles().Allocate(*this);
  images_[handle] = platform::FrameBuffer(width, height);
  return handle;
}

platform::FrameBuffer* OffscreenImages::Find(int handle) {
  auto it = images_.find(handle);
  return it == images_.end() ? nullptr : &it->second;
}

void OffscreenImages::ReleaseAll() {
  std::vector<int> handles;
  for (const auto& entry : images_) handles.push_back(entry.first);
  for (int handle : handles) {
    if (platform::HasKit()) platform::TheKit().ReleaseHandle(handle);
    images_.erase(handle);
  }
}

OffscreenImages& TheOffscreenImages() {
  static OffscreenImages images;
  return images;
}
