#pragma once
// The kit's images under handles of the shared registry: decoded files, blank
// drawable images and views of other images. The store only keeps them; the
// Renderer draws with them.
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/handles/handle_registry.h"
#include "platform/render/image.h"

namespace platform {

struct DecodedImage;

class ImageStore final : public HandleOwner {
 public:
  explicit ImageStore(HandleRegistry& handles) : handles_(handles) {}
  ~ImageStore() override;
  ImageStore(const ImageStore&) = delete;
  ImageStore& operator=(const ImageStore&) = delete;

  // Each gives a new handle, or -1 with a reason in LastError().
  int AddDecoded(DecodedImage&& decoded);
  int Decode(std::span<const uint8_t> bytes);
  int MakeBlank(int width, int height, bool withAlpha);
  int AddPixels(const FrameView& pixels, bool withAlpha);
  int Derive(int source, int x, int y, int width, int height);

  // Replaces the pixels of `handle`'s store with newly decoded bytes. The
  // handle and every view of the store stay valid and show the new pixels.
  bool Remake(int handle, std::span<const uint8_t> bytes);

  const Image* Find(int handle) const;
  size_t Count() const { return images_.size(); }
  bool Release(int handle);  // false when the handle is not one of ours
  void ReleaseAll();

  const std::string& LastError() const { return lastError_; }

  void ReleaseHandle(int handle) override { images_.erase(handle); }

 private:
  int Add(std::shared_ptr<PixelStore> store, PixelRect region);
  int Fail(std::string reason);

  HandleRegistry& handles_;
  std::unordered_map<int, Image> images_;
  std::string lastError_;
};

}  // namespace platform
