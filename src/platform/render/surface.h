#pragma once
// A writable window of premultiplied ARGB pixels: what the drawing code works
// on. It borrows the pixels; the image that owns them must outlive it.
#include <cstddef>
#include <cstdint>

#include "platform/window/frame.h"

namespace platform {

struct Surface {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;        // pixels from one row to the next
  bool hasAlpha = true;  // false: every pixel stays opaque

  bool empty() const { return width <= 0 || height <= 0; }
  uint32_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
  uint32_t& At(int x, int y) const { return Row(y)[x]; }
  FrameView View() const { return {pixels, width, height, stride}; }
};

// An integer rectangle, half-open: [left, right) x [top, bottom).
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  // A rectangle from an origin and a size that may run past the int range;
  // the far edges are held within it.
  static PixelRect FromSize(int x, int y, int64_t width, int64_t height) {
    auto clamp = [](int64_t v) {
      return static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return {x, y, clamp(x + width), clamp(y + height)};
  }

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  PixelRect Intersect(const PixelRect& o) const {
    PixelRect r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                bottom < o.bottom ? bottom : o.bottom};
    if (r.empty()) r = {};
    return r;
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  PixelRect Union(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {left < o.left ? left : o.left, top < o.top ? top : o.top, right > o.right ? right : o.right,
            bottom > o.bottom ? bottom : o.bottom};
  }
};

}  // namespace platform
