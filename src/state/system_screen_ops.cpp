// The screen effects of the system state: the colour tone and its change,
// the flash counter, the two screen filters that work on an off-screen
// buffer, and the screenshots of the map layer and the whole screen. The
// frame drawing calls them at fixed points of every drawn frame.
#include <algorithm>
#include <cstdint>

#include "platform/kit.h"
#include "runtime/saturate.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int32_t kBlurStrengthLimit = 1600;


// A hue brought into the range of its mode: a shift into -180..180, an
// absolute hue into 0..360; other modes are passed as they are.
int64_t HueInRange(int64_t hue, int32_t hueMode) {
  if (hueMode == 0) {
    if (hue < -180) hue += 360 * ((-180 - hue + 359) / 360);
    if (hue > 180) hue -= 360 * ((hue - 180 + 359) / 360);
  } else if (hueMode == 1) {
    if (hue < 0) hue += 360 * ((-hue + 359) / 360);
    if (hue > 360) hue -= 360 * ((hue - 360 + 359) / 360);
  }
  return hue;
}

// The value of a change between `from` and `target` with `left` of `total`
// frames to run. Saved values may be anything, so the sum is 64-bit.
int64_t Between(int32_t target, int32_t from, int32_t left, int32_t total) {
  const int64_t product = (int64_t{from} - target) * left;
  return target + (total < 1 ? product : product / total);
}

// One screen filter applied in place to `buffer`.
void ApplyFilterTo(const ScreenFilterState& f, int32_t buffer, platform::Renderer& kit) {
  const int32_t hsbLeft = f.hsbFramesLeft, hsbTotal = f.hsbFrames;
  bool hsbOn = true;
  std::array<int64_t, 3> hsb = {f.hsb[0], f.hsb[1], f.hsb[2]};
  if (hsbLeft == hsbTotal) {
    const bool anySet = f.hsb[0] != 0 || f.hsb[1] != 0 || f.hsb[2] != 0;
    hsbOn = f.hueMode == 1 || (hsbLeft <= 0 && anySet);
  } else {
    for (size_t i = 0; i < 3; ++i) hsb[i] = Between(f.hsb[i], f.hsbFrom[i], hsbLeft, hsbTotal);
  }
  if (hsbOn) {
    kit.FilterHsb(buffer, f.hueMode, SaturateToInt32(HueInRange(hsb[0], f.hueMode)), SaturateToInt32(hsb[1]), SaturateToInt32(hsb[2]));
  }

  const int32_t blurLeft = f.blurFramesLeft, blurTotal = f.blurFrames;
  int64_t strength = 0;
  int32_t pixelWidth = 8;
  if (blurLeft == blurTotal) {
    if (blurLeft > 0 || f.blur == 0) return;
    strength = int64_t{f.blur} * 100;
    pixelWidth = f.blur > 8 ? 16 : 8;
  } else {
    strength = int64_t{f.blur} * 100 + (int64_t{f.blurFrom} - f.blur) * blurLeft * 100 / std::max(1, blurTotal);
    strength = std::min<int64_t>(strength, kBlurStrengthLimit);
    pixelWidth = strength > 800 ? 16 : 8;
  }
  kit.FilterBlur(buffer, pixelWidth, SaturateToInt32(strength));
}

}  // namespace

void Vizu_System::ApplyColorTone(bool additive, bool reset, int32_t* brightnessOut) {
  platform::Renderer* kit = platform::HasKit() ? &platform::TheKit().renderer() : nullptr;
  if (reset) {
    if (kit != nullptr) kit->SetDrawBrightness(255, 255, 255);
    return;
  }
  const int32_t r = tone[0], g = tone[1], b = tone[2];
  if (!additive) {
    if (r > 0 && g > 0 && b > 0) return;
    const int32_t dimmed[3] = {r <= 0 ? 255 + r : 255, g <= 0 ? 255 + g : 255, b <= 0 ? 255 + b : 255};
    if (kit != nullptr) kit->SetDrawBrightness(dimmed[0], dimmed[1], dimmed[2]);
    if (brightnessOut != nullptr) std::copy(dimmed, dimmed + 3, brightnessOut);
    return;
  }
  if (kit == nullptr) return;
  kit->SetBlendMode(static_cast<int>(platform::BlendMode::Add), 255);
  kit->SetDrawBrightness(255, 255, 255);
  if (r <= 0 && g <= 0 && b <= 0) return;
  const uint32_t colour =
      platform::Renderer::Colour(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
  kit->DrawBox(0, 0, g_screenWidth, g_screenHeight, colour, true);
}

void Vizu_System::UpdateColorTone() {
  if (toneFramesLeft >= 0) {
    // A save may carry a length of 0; the step never divides by it.
    const int32_t total = std::max<int32_t>(1, toneFrames);
    for (size_t i = 0; i < 3; ++i) {
      tone[i] = static_cast<int16_t>(toneTarget[i] + (toneStart[i] - toneTarget[i]) * toneFramesLeft / total);
    }
    toneFramesLeft = toneFramesLeft == 0 ? -1 : static_cast<int16_t>(std::max(0, toneFramesLeft - g_frameMultiplier));
  }
  if (flashFramesLeft > 0) flashFramesLeft = static_cast<int16_t>(flashFramesLeft - g_frameMultiplier);
  if (filterEnabled == 1) {
    for (ScreenFilterState* f : {&mapFilter, &screenFilter}) {
      f->hsbFramesLeft = std::max(0, f->hsbFramesLeft - 1);
      f->blurFramesLeft = std::max(0, f->blurFramesLeft - 1);
    }
  }
  screenshotGraph.mapTaken = screenshotGraph.screenTaken = 0;
}

void Vizu_System::ApplyScreenFilter(int32_t stage) {
  if (!platform::HasKit()) return;
  platform::Renderer& kit = platform::TheKit().renderer();
  switch (stage) {
    case FILTER_STAGE_BEGIN:
      if (filterEnabled != 0 && filterScreen == -1) MakeFilterScreen();
      kit.SetDrawTarget(filterEnabled != 0 && filterScreen != -1 ? filterScreen : platform::Renderer::kScreen);
      break;
    case FILTER_STAGE_MAP:
      if (filterEnabled == 1 && filterScreen != -1) ApplyFilterTo(mapFilter, filterScreen, kit);
      break;
    case FILTER_STAGE_SCREEN: {
      if (filterEnabled != 1 || filterScreen == -1) break;
      ApplyFilterTo(screenFilter, filterScreen, kit);
      kit.SetDrawTarget(platform::Renderer::kScreen);
      // An opaque copy, whatever the frame left in the draw state.
      const platform::DrawState saved = kit.State();
      kit.SetState(platform::DrawState());
      kit.DrawImage(0, 0, filterScreen, false);
      kit.SetState(saved);
      break;
    }
    default: break;
  }
}

int32_t Vizu_System::TakeScreenshot(int32_t kind) {
  if (kind != SCREENSHOT_MAP && kind != SCREENSHOT_SCREEN) return 0;
  const bool map = kind == SCREENSHOT_MAP;
  ScreenshotImages& shots = screenshotGraph;
  KitImageRef& image = map ? shots.mapImage : shots.screenImage;
  KitImageRef& soft = map ? shots.mapSoftImage : shots.screenSoftImage;
  int32_t& requested = map ? shots.mapRequested : shots.screenRequested;
  int32_t& taken = map ? shots.mapTaken : shots.screenTaken;
  if (image.handle() != -1 && (requested != 1 || taken != 0)) return 0;
  if (!platform::HasKit()) return 0;
  platform::Renderer& kit = platform::TheKit().renderer();
  if (soft.handle() == -1) soft.Adopt(kit.MakeSoftImage(g_screenWidth, g_screenHeight));
  kit.CaptureToSoftImage(0, 0, g_screenWidth, g_screenHeight, soft.handle());
  image.Adopt(kit.ImageFromSoftImage(soft.handle()));
  taken = 1;
  requested = 0;
  return 1;
}

void Vizu_System::MakeFilterScreen() {
  if (filterScreen != -1 || !platform::HasKit()) return;
  filterScreen = platform::TheKit().renderer().MakeImage(g_screenWidth, g_screenHeight, false);
}
