/*
 * Draws finished frames into an SDL window through a renderer and one streaming texture. Create
 * must succeed before Present shows anything; Present then replaces the texture if the frame's
 * size changed, uploads the pixels and draws them into the rectangle OutputViewport computes. The
 * window is borrowed, not owned, and is remembered with the game size and filter so that Recreate
 * can build everything again.
 */
#include "platform/backend/sdl/sdl_presenter.h"

namespace platform::sdl {
namespace {

SDL_ScaleMode ScaleModeOf(ScaleFilter filter) {
  return filter == ScaleFilter::Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

bool IsUsable(const FrameView& frame) {
  // 32768 pixels of 4 bytes make a pitch of 131072 bytes.
  constexpr int kMaxSide = 1 << 15;  // also keeps the row pitch in bytes within an int
  return frame.pixels && frame.width > 0 && frame.height > 0 && frame.width <= kMaxSide &&
         frame.height <= kMaxSide && frame.stridePixels >= frame.width && frame.stridePixels <= kMaxSide;
}

}  // namespace

bool SdlPresenter::Create(SDL_Window* window, int gameWidth, int gameHeight, ScaleFilter filter,
                          std::string& error) {
  Destroy();
  window_ = window;
  filter_ = filter;
  renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_ || !MakeTexture(gameWidth, gameHeight)) {
    // Read before Destroy, whose SDL calls could replace the message.
    error = SDL_GetError();
    Destroy();
    return false;
  }
  return true;
}

void SdlPresenter::Destroy() {
  // The texture goes first, because destroying a renderer frees its textures too and would leave
  // this handle dangling. The game size is kept for Recreate.
  texture_.reset();
  renderer_.reset();
  window_ = nullptr;
}

bool SdlPresenter::Recreate() {
  if (!window_) return false;
  std::string error;
  return Create(window_, gameWidth_, gameHeight_, filter_, error);
}

void SdlPresenter::SetFilter(ScaleFilter filter) {
  filter_ = filter;
  if (texture_) SDL_SetTextureScaleMode(texture_.get(), ScaleModeOf(filter));
}

bool SdlPresenter::MakeTexture(int width, int height) {
  // Held locally until it exists, so a failure keeps the old texture and its matching size.
  UniqueTexture texture(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture) return false;
  // The finished frame is opaque by intent; its alpha must not show the
  // window's background through.
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture.get(), ScaleModeOf(filter_));
  texture_ = std::move(texture);
  gameWidth_ = width;
  gameHeight_ = height;
  return true;
}

Viewport SdlPresenter::OutputViewport() const {
  int width = 0, height = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  return Viewport::Fit(gameWidth_, gameHeight_, width, height);
}

void SdlPresenter::Present(const FrameView& frame) {
  if (!renderer_ || !IsUsable(frame)) return;
  if ((frame.width != gameWidth_ || frame.height != gameHeight_) && !MakeTexture(frame.width, frame.height)) return;
  SDL_UpdateTexture(texture_.get(), nullptr, frame.pixels, frame.stridePixels * static_cast<int>(sizeof(uint32_t)));

  const Rect target = OutputViewport().target;
  const SDL_Rect destination{target.x, target.y, target.w, target.h};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  // The whole output is cleared each time, since SDL does not keep the back buffer's content after
  // a present; this also paints the bars.
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &destination);
  SDL_RenderPresent(renderer_.get());
}

}  // namespace platform::sdl
