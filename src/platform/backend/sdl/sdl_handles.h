/*
 * Ties each SDL object to a unique_ptr whose deleter makes the matching SDL call, so leaving scope
 * or resetting releases it once. An empty pointer never reaches its deleter.
 */
#pragma once
// Owning pointers for SDL's objects, each released by its own SDL call.
#include <SDL.h>

#include <memory>

namespace platform::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
// Destroying a renderer also frees its textures, so a texture's owner must let go before the
// renderer's owner does.
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct ControllerDeleter {
  void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};

using UniqueWindow = std::unique_ptr<SDL_Window, WindowDeleter>;
using UniqueRenderer = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using UniqueTexture = std::unique_ptr<SDL_Texture, TextureDeleter>;
using UniqueSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using UniqueController = std::unique_ptr<SDL_GameController, ControllerDeleter>;

}  // namespace platform::sdl
