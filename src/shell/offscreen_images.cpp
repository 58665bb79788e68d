/*
 * Stores frames under handles allocated from the kit and recycles their pixel memory. A released
 * frame moves from images_ to spares_, where Create looks for one of exactly the same width and
 * height before it builds a new one.
 */
#include "shell/offscreen_images.h"

#include <algorithm>
#include <vector>

#include "platform/kit.h"

int OffscreenImages::Create(int width, int height) {
  if (width <= 0 || height <= 0 || !platform::HasKit()) return -1;
  const int handle = platform::TheKit().handles().Allocate(*this);
  auto spare = std::find_if(spares_.begin(), spares_.end(),
                            [&](const platform::FrameBuffer& image) { return image.width == width && image.height == height; });
  if (spare == spares_.end()) {
    images_[handle] = platform::FrameBuffer(width, height);
  } else {
    // A spare still holds its old picture, so it is blacked out before reuse.
    std::fill(spare->pixels.begin(), spare->pixels.end(), 0xFF000000u);
    images_[handle] = std::move(*spare);
    spares_.erase(spare);
  }
  return handle;
}

void OffscreenImages::KeepSpare(platform::FrameBuffer&& image) {
  constexpr size_t kSpares = 4;
  // Holds at most four spares; a fifth pushes out the one kept longest, at the front.
  if (spares_.size() >= kSpares) spares_.erase(spares_.begin());
  spares_.push_back(std::move(image));
}

void OffscreenImages::ReleaseHandle(int handle) {
  auto it = images_.find(handle);
  // An unknown handle is ignored, so releasing the same one twice does no harm.
  if (it == images_.end()) return;
  KeepSpare(std::move(it->second));
  images_.erase(it);
}

platform::FrameBuffer* OffscreenImages::Find(int handle) {
  auto it = images_.find(handle);
  return it == images_.end() ? nullptr : &it->second;
}

void OffscreenImages::ReleaseAll() {
  // The handles are copied first because each release erases from images_, which would invalidate
  // an iterator walking it.
  std::vector<int> handles;
  for (const auto& entry : images_) handles.push_back(entry.first);
  for (int handle : handles) {
    if (platform::HasKit()) platform::TheKit().ReleaseHandle(handle);
    ReleaseHandle(handle);
  }
}

OffscreenImages& TheOffscreenImages() {
  static OffscreenImages images;
  return images;
}
