#pragma once
// Off-screen images of the game by kit handle, until the renderer keeps its
// own: each is a 32-bit frame of a given size. One release through the kit
// frees any of them.
#include <map>
#include <vector>

#include "platform/handles/handle_registry.h"
#include "platform/window/frame.h"

class OffscreenImages final : public platform::HandleOwner {
 public:
  // A new image of `width` x `height`, cleared to opaque black; -1 when the
  // size is not positive or no kit is installed.
  int Create(int width, int height);
  // The image of `handle`, or nullptr.
  platform::FrameBuffer* Find(int handle);
  void ReleaseHandle(int handle) override;
  // Releases every image through the kit.
  void ReleaseAll();
  size_t Count() const { return images_.size(); }

 private:
  // Keeps the pixels of a released image for the next image of its size:
  // the restart point makes its screen-sized work images again and again.
  void KeepSpare(platform::FrameBuffer&& image);

  std::map<int, platform::FrameBuffer> images_;
  std::vector<platform::FrameBuffer> spares_;
};

OffscreenImages& TheOffscreenImages();
