/*
 * Turns decoded pictures into greyscale masks, one byte a pixel, and keeps them by handle.
 * Decoding writes its reason straight into the last error, and a handle is allocated only once the
 * mask is complete.
 */
#include "platform/render/mask_store.h"

#include "platform/image/image_decoder.h"

namespace platform {

MaskStore::~MaskStore() { ReleaseAll(); }

int MaskStore::Decode(std::span<const uint8_t> bytes) {
  auto decoded = DecodeImage(bytes, lastError_);
  if (!decoded) return -1;
  MaskImage mask;
  mask.width = decoded->frame.width;
  mask.height = decoded->frame.height;
  mask.grey.reserve(decoded->frame.pixels.size());
  // Grey of the premultiplied colour: a transparent pixel counts as black.
  for (uint32_t p : decoded->frame.pixels) {
    // The weights add up to 256 and 128 rounds the sum: white gives 65408 >> 8 = 255, pure red
    // 19763 >> 8 = 77.
    mask.grey.push_back(
        static_cast<uint8_t>((77 * ((p >> 16) & 0xFF) + 151 * ((p >> 8) & 0xFF) + 28 * (p & 0xFF) + 128) >> 8));
  }
  const int handle = handles_.Allocate(*this);
  masks_.emplace(handle, std::move(mask));
  return handle;
}

const MaskImage* MaskStore::Find(int handle) const {
  auto it = masks_.find(handle);
  return it == masks_.end() ? nullptr : &it->second;
}

bool MaskStore::Release(int handle) {
  if (!masks_.count(handle)) return false;
  return handles_.Release(handle);
}

void MaskStore::ReleaseAll() {
  for (const auto& [handle, mask] : masks_) handles_.Forget(handle);
  masks_.clear();
}

}  // namespace platform
