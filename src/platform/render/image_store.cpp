/*
 * Keeps images as rectangles over shared pixel stores and hands out handles for them. New pictures
 * are checked or decoded first, then wrapped in a store and registered through Add; a derived view
 * goes through Add too, but with its source's store. A failure records its reason and returns -1
 * before any handle is allocated. The destructor calls back into the registry, so the registry
 * must outlive this object.
 */
#include "platform/render/image_store.h"

#include "platform/image/image_decoder.h"

namespace platform {

ImageStore::~ImageStore() { ReleaseAll(); }

int ImageStore::Fail(std::string reason) {
  lastError_ = std::move(reason);
  return -1;
}

int ImageStore::Add(std::shared_ptr<PixelStore> store, PixelRect region) {
  const int handle = handles_.Allocate(*this);
  images_.emplace(handle, Image(std::move(store), region));
  return handle;
}

int ImageStore::AddDecoded(DecodedImage&& decoded) {
  auto store = std::make_shared<PixelStore>();
  store->frame = std::move(decoded.frame);
  store->hasAlpha = decoded.hasAlpha;
  // Taken before the call below, which moves the store pointer away.
  const PixelRect all{0, 0, store->frame.width, store->frame.height};
  return Add(std::move(store), all);
}

int ImageStore::Decode(std::span<const uint8_t> bytes) {
  std::string error;
  auto decoded = DecodeImage(bytes, error);
  if (!decoded) return Fail(std::move(error));
  return AddDecoded(std::move(*decoded));
}

int ImageStore::MakeBlank(int width, int height, bool withAlpha) {
  std::string error;
  if (!ImageSizeAllowed(width, height, error)) return Fail(std::move(error));
  auto store = std::make_shared<PixelStore>();
  // A fresh image with alpha is transparent; one without is opaque black.
  store->frame = FrameBuffer(width, height, withAlpha ? 0u : 0xFF000000u);
  store->hasAlpha = withAlpha;
  return Add(std::move(store), {0, 0, width, height});
}

int ImageStore::AddPixels(const FrameView& pixels, bool withAlpha) {
  std::string error;
  if (!ImageSizeAllowed(pixels.width, pixels.height, error)) return Fail(std::move(error));
  auto store = std::make_shared<PixelStore>();
  store->frame = FrameBuffer::CopyOf(pixels);
  store->hasAlpha = withAlpha;
  if (!withAlpha) {
    // A store without alpha must hold only opaque pixels, so 0x00123456 becomes 0xFF123456.
    for (uint32_t& p : store->frame.pixels) p |= 0xFF000000u;
  }
  return Add(std::move(store), {0, 0, pixels.width, pixels.height});
}

int ImageStore::Derive(int source, int x, int y, int width, int height) {
  const Image* from = Find(source);
  if (!from) return Fail("no image has handle " + std::to_string(source));
  // Subtracting x, already known not to be negative, cannot overflow, while x + width could. In a
  // source 100 wide, x = 90 allows width 10 but not 11.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > from->width() - x || height > from->height() - y) {
    return Fail("sub-image (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + " x " +
                std::to_string(height) + ") does not lie inside its " + std::to_string(from->width()) + " x " +
                std::to_string(from->height()) + " source");
  }
  // Regions are in store coordinates, so a view of a view adds up: x = 10 in a view whose left is
  // 20 gives 30.
  const PixelRect& r = from->region();
  return Add(from->store(), {r.left + x, r.top + y, r.left + x + width, r.top + y + height});
}

bool ImageStore::Remake(int handle, std::span<const uint8_t> bytes) {
  const Image* image = Find(handle);
  // Fail gives -1, so the comparison turns it into false.
  if (!image) return Fail("no image has handle " + std::to_string(handle)) >= 0;
  std::string error;
  auto decoded = DecodeImage(bytes, error);
  if (!decoded) return Fail(std::move(error)) >= 0;
  const std::shared_ptr<PixelStore> store = image->store();
  // Must be worked out before the frame is replaced, as it compares the region with the old size.
  const bool wholeStore = image->region().left == 0 && image->region().top == 0 &&
                          image->width() == store->frame.width && image->height() == store->frame.height;
  store->frame = std::move(decoded->frame);
  store->hasAlpha = decoded->hasAlpha;
  // The handle that named the whole picture keeps naming all of it.
  if (wholeStore) images_.at(handle) = Image(store, {0, 0, store->frame.width, store->frame.height});
  return true;
}

const Image* ImageStore::Find(int handle) const {
  auto it = images_.find(handle);
  return it == images_.end() ? nullptr : &it->second;
}

bool ImageStore::Release(int handle) {
  // The registry is shared, so a handle that is not in this map is refused here rather than
  // released for another owner.
  if (!images_.count(handle)) return false;
  return handles_.Release(handle);
}

void ImageStore::ReleaseAll() {
  for (const auto& [handle, image] : images_) handles_.Forget(handle);
  images_.clear();
}

}  // namespace platform
