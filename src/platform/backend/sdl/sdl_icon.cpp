/*
 * Copies a premultiplied frame into a new 32-bit surface, dividing each pixel's colours by its
 * alpha on the way.
 */
#include "platform/backend/sdl/sdl_icon.h"

#include <algorithm>

namespace platform::sdl {
namespace {

constexpr int kMaxIconSide = 1024;

uint32_t Unpremultiply(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 0) return 0;
  if (a == 255) return pixel;
  // Adding a / 2 rounds to nearest: with a = 128, c = 64 gives (16320 + 64) / 128 = 128. A channel
  // above its alpha would pass 255 and spill into its neighbour, hence the cap.
  auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  const uint32_t r = channel((pixel >> 16) & 0xFF), g = channel((pixel >> 8) & 0xFF), b = channel(pixel & 0xFF);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

UniqueSurface MakeIconSurface(const FrameView& image) {
  if (!image.pixels || image.width <= 0 || image.height <= 0 || image.width > kMaxIconSide ||
      image.height > kMaxIconSide || image.stridePixels < image.width)
    return nullptr;
  UniqueSurface surface(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  for (int y = 0; y < image.height; ++y) {
    // The pitch counts bytes and may exceed the row's pixels, so the offset is taken before the
    // cast.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < image.width; ++x) row[x] = Unpremultiply(image.At(x, y));
  }
  return surface;
}

}  // namespace platform::sdl
