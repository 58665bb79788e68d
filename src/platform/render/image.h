#pragma once
// An image of the kit: a rectangle of a shared pixel store. A view (a derived
// sub-image) shares the store with its source, so what is drawn into the
// source, a filter on it or a movie frame shows through the view; the store
// lives as long as any image that uses it.
#include <memory>

#include "platform/render/surface.h"
#include "platform/window/frame.h"

namespace platform {

struct PixelStore {
  FrameBuffer frame;
  bool hasAlpha = true;  // false: drawing keeps every pixel opaque
};

class Image {
 public:
  Image(std::shared_ptr<PixelStore> store, PixelRect region) : store_(std::move(store)), region_(region) {}

  int width() const { return region_.width(); }
  int height() const { return region_.height(); }
  const PixelRect& region() const { return region_; }
  const std::shared_ptr<PixelStore>& store() const { return store_; }
  bool hasAlpha() const { return store_->hasAlpha; }

  // The image's pixels. When the store was re-made smaller than this view,
  // only the part that still exists is given (possibly none).
  Surface Pixels() const;

 private:
  std::shared_ptr<PixelStore> store_;
  PixelRect region_;
};

inline Surface Image::Pixels() const {
  FrameBuffer& f = store_->frame;
  const PixelRect r = region_.Intersect({0, 0, f.width, f.height});
  if (r.empty()) return {nullptr, 0, 0, f.width, store_->hasAlpha};
  return {f.pixels.data() + static_cast<size_t>(r.top) * f.width + r.left, r.width(), r.height(), f.width,
          store_->hasAlpha};
}

}  // namespace platform
