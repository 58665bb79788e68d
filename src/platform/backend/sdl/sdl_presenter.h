#pragma once
// Shows finished frames in a window: one streaming texture of the game's
// size, updated once a frame and copied, scaled with its aspect kept, into the
// middle of the window with black bars around it.
#include <SDL.h>

#include <string>

#include "platform/backend/sdl/sdl_handles.h"
#include "platform/window/frame.h"
#include "platform/window/viewport.h"
#include "platform/window/window.h"

namespace platform::sdl {

class SdlPresenter {
 public:
  // A hardware renderer when the machine has one, else SDL's software one;
  // never synchronised to the display, since the game paces itself.
  bool Create(SDL_Window* window, int gameWidth, int gameHeight, ScaleFilter filter, std::string& error);
  void Destroy();
  // After the graphics device was lost: a new renderer and texture.
  bool Recreate();

  void SetFilter(ScaleFilter filter);
  // A frame of another size than the texture's replaces the texture.
  void Present(const FrameView& frame);

  int GameWidth() const { return gameWidth_; }
  int GameHeight() const { return gameHeight_; }
  // Where the picture lands, in the renderer's output pixels.
  Viewport OutputViewport() const;
  SDL_Renderer* renderer() const { return renderer_.get(); }

 private:
  bool MakeTexture(int width, int height);

  SDL_Window* window_ = nullptr;
  UniqueRenderer renderer_;
  UniqueTexture texture_;
  int gameWidth_ = 0, gameHeight_ = 0;
  ScaleFilter filter_ = ScaleFilter::Nearest;
};

}  // namespace platform::sdl
