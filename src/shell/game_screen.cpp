/*
 * Sizes, clears, draws into and presents the kit renderer's screen, taking its size from
 * g_screenWidth and g_screenHeight. The blend and the image copy go through DrawOnTarget and land
 * on whichever draw target is current. ClearGameScreen is what selects the screen itself as the
 * target, while FitGameScreen leaves the selection alone.
 */
#include "shell/game_screen.h"

#include <algorithm>

#include "platform/kit.h"
#include "state/startup_globals.h"

namespace {

constexpr int kBlendNone = 0;
constexpr int kBlendAlpha = 1;

// Runs `draw` on the draw target with the given blend mode and plain
// colours, then puts the renderer's draw state back as it was.
template <typename Draw>
void DrawOnTarget(int blendMode, int parameter, Draw draw) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  const platform::DrawState saved = renderer.State();
  renderer.SetBlendMode(blendMode, parameter);
  renderer.SetDrawBrightness(255, 255, 255);
  draw(renderer);
  renderer.SetState(saved);
}

}  // namespace

void FitGameScreen() {
  if (!platform::HasKit()) return;
  platform::Renderer& renderer = platform::TheKit().renderer();
  // A size of zero or less is raised to 1, so the renderer is not asked for an empty screen.
  const int width = std::max(1, g_screenWidth), height = std::max(1, g_screenHeight);
  // An unchanged size returns here, which keeps the pixels already drawn.
  if (renderer.ScreenWidth() == width && renderer.ScreenHeight() == height) return;
  // Remembered across the resize, so that a caller drawing into another target continues there.
  const int target = renderer.DrawTarget();
  renderer.SetScreenSize(width, height);
  renderer.SetDrawTarget(target);
}

void ClearDrawTarget() {
  if (platform::HasKit()) platform::TheKit().renderer().Clear();
}

void ClearGameScreen() {
  if (!platform::HasKit()) return;
  FitGameScreen();
  platform::Renderer& renderer = platform::TheKit().renderer();
  renderer.SetDrawTarget(platform::Renderer::kScreen);
  renderer.Clear();
}

void BlendGameScreen(uint32_t colour, int alpha) {
  if (!platform::HasKit()) return;
  // The bytes are split from the top down: 0xFF8000 gives red 255, green 128, blue 0.
  const uint32_t boxColour =
      platform::Renderer::Colour(static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                 static_cast<int>(colour & 0xFF));
  DrawOnTarget(kBlendAlpha, std::clamp(alpha, 0, 255), [&](platform::Renderer& renderer) {
    renderer.DrawBox(0, 0, g_screenWidth, g_screenHeight, boxColour, true);
  });
}

bool ShowImageOnGameScreen(int image) {
  if (!platform::HasKit()) return false;
  bool drawn = false;
  // The lambda runs inside DrawOnTarget, so `drawn` holds the renderer's answer before it is
  // returned.
  DrawOnTarget(kBlendNone, 255, [&](platform::Renderer& renderer) { drawn = renderer.DrawImage(0, 0, image, false); });
  return drawn;
}

void PresentGameScreen() {
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  kit.window().Present(kit.renderer().Screen());
}
