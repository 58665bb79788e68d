#pragma once
// A finished 32-bit frame: premultiplied ARGB pixels, one uint32_t each
// (0xAARRGGBB in a native-endian word, the in-memory order B, G, R, A).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct FrameView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stridePixels = 0;  // pixels from one row to the next

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * stridePixels + x]; }
};

// An owned frame, as the headless backend keeps them and as tests build them.
struct FrameBuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  FrameBuffer() = default;
  FrameBuffer(int w, int h, uint32_t fill = 0xFF000000u)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  FrameView View() const { return {pixels.data(), width, height, width}; }
  // Copies `view` in, reusing this buffer's storage; the view must not show
  // this buffer's own pixels.
  void Assign(const FrameView& view);
  static FrameBuffer CopyOf(const FrameView& view);
};

// The rows are appended rather than copied over a resized buffer: new
// storage is then written once, not cleared first (a first frame's copy is
// mostly the cost of touching fresh memory).
inline void FrameBuffer::Assign(const FrameView& view) {
  width = view.width;
  height = view.height;
  pixels.clear();
  pixels.reserve(static_cast<size_t>(view.width) * view.height);
  for (int y = 0; y < view.height; ++y) {
    const uint32_t* row = view.pixels + static_cast<size_t>(y) * view.stridePixels;
    pixels.insert(pixels.end(), row, row + view.width);
  }
}

inline FrameBuffer FrameBuffer::CopyOf(const FrameView& view) {
  FrameBuffer copy;
  copy.Assign(view);
  return copy;
}

}  // namespace platform
