// The renderer's effects: drawing through a rule image, filters, and the
// mask screen with its mask images.
#include <algorithm>

#include "platform/render/filters.h"
#include "platform/render/renderer.h"

namespace platform {

bool Renderer::DrawWithRule(int x, int y, int image, int ruleImage, int border, int bandWidth, bool transparent) {
  const Target target = CurrentTarget();
  if (!target.surface.pixels) return Fail("the draw target no longer exists");
  const auto source = FindSource(image);
  if (!source) return false;
  // May point into sourceCopy_ from here on, so Readable() must not be called again before the
  // draw is done.
  const Surface readable = Readable(*source, target);
  // The rule is only read, but it may be the target's own pixels too.
  const auto rule = FindSource(ruleImage);
  if (!rule) return false;
  FrameBuffer ruleCopy;
  Surface ruleSurface = rule->surface;
  // The same test as in Readable(), but with a buffer of its own: when image and rule both share
  // the target's pixels, a second copy in sourceCopy_ would replace the one the image is read
  // from. ruleCopy lives until the method returns, and so outlasts the draw.
  if (rule->store ? rule->store == target.store.get() : target.store == nullptr) {
    ruleCopy = FrameBuffer::CopyOf(ruleSurface.View());
    ruleSurface = {ruleCopy.pixels.data(), ruleCopy.width, ruleCopy.height, ruleCopy.width, true};
  }
  compositor_.DrawImageWithRule(target.surface, readable, ruleSurface, x, y, border, bandWidth, state_, transparent);
  return true;
}

bool Renderer::FilterHsb(int image, int hueMode, int hue, int saturation, int brightness) {
  const Surface s = PixelsOf(image);
  if (!s.pixels) return Fail("no image has handle " + std::to_string(image));
  // Checked before the cast, which would turn any number into a HueMode without complaint.
  if (hueMode != 0 && hueMode != 1) return Fail("unknown hue mode " + std::to_string(hueMode));
  FilterHueSaturationBrightness(s, static_cast<HueMode>(hueMode), hue, saturation, brightness);
  return true;
}

bool Renderer::FilterBlur(int image, int pixelWidth, int strength) {
  const Surface s = PixelsOf(image);
  if (!s.pixels) return Fail("no image has handle " + std::to_string(image));
  // The namespace is needed: inside the class the plain name finds this method and hides the free
  // function. The scratch buffer is a member so that later blurs can reuse its memory.
  platform::FilterBlur(s, pixelWidth, strength, filterScratch_);
  return true;
}

bool Renderer::FilterInvert(int image) {
  const Surface s = PixelsOf(image);
  if (!s.pixels) return Fail("no image has handle " + std::to_string(image));
  platform::FilterInvert(s);
  return true;
}

bool Renderer::FilterLevels(int image, int inMin, int inMax, int gammaPercent, int outMin, int outMax) {
  const Surface s = PixelsOf(image);
  if (!s.pixels) return Fail("no image has handle " + std::to_string(image));
  platform::FilterLevels(s, inMin, inMax, gammaPercent, outMin, outMax);
  return true;
}

// --- Mask screen --------------------------------------------------------------

void Renderer::UpdateCompositorMask() {
  // maskPlane_ holds a bare pointer into maskScreen_ along with the screen's size, so this must
  // run again after anything that reallocates or empties the mask screen, resizes the screen or
  // changes useMask.
  if (state_.useMask && !maskScreen_.empty()) {
    maskPlane_ = {maskScreen_.data(), ScreenWidth(), ScreenHeight()};
    compositor_.SetMask(&maskPlane_);
  } else {
    compositor_.SetMask(nullptr);
  }
}

void Renderer::CreateMaskScreen() {
  // Widened before multiplying, so that the product is not formed in int. The assignment may move
  // the buffer, hence the update after it.
  maskScreen_.assign(static_cast<size_t>(ScreenWidth()) * ScreenHeight(), 0);
  UpdateCompositorMask();
}

void Renderer::DeleteMaskScreen() {
  maskScreen_.clear();
  // An empty vector is what stands for no mask screen; clear() alone would do for that but would
  // keep the memory.
  maskScreen_.shrink_to_fit();
  UpdateCompositorMask();
}

bool Renderer::FillMaskScreen(int value) {
  if (maskScreen_.empty()) return Fail("there is no mask screen");
  // Values such as 7 or -1 are stored as 1. The buffer stays where it is, so the compositor needs
  // no update.
  std::fill(maskScreen_.begin(), maskScreen_.end(), value != 0 ? 1 : 0);
  return true;
}

void Renderer::SetMaskUse(bool on) {
  // The wish is kept in the draw state even without a mask screen, and takes effect once
  // CreateMaskScreen() makes one.
  state_.useMask = on;
  UpdateCompositorMask();
}

int Renderer::MaskScreenAt(int x, int y) const {
  if (maskScreen_.empty() || x < 0 || y < 0 || x >= ScreenWidth() || y >= ScreenHeight()) return 0;
  return maskScreen_[static_cast<size_t>(y) * ScreenWidth() + x];
}

int Renderer::LoadMask(std::span<const uint8_t> bytes) {
  const int handle = masks_.Decode(bytes);
  if (handle < 0) lastError_ = masks_.LastError();
  return handle;
}

int Renderer::LoadMaskFile(const FileReader& read, std::string_view path) {
  std::string error;
  auto bytes = read(path, error);
  if (!bytes) {
    // The reader's own reason wins; the general message is for a reader that gave none.
    lastError_ = error.empty() ? "file not found: " + std::string(path) : error;
    return -1;
  }
  const int handle = LoadMask(*bytes);
  // LoadMask() has just put the decoder's reason in lastError_; the path goes in front of it.
  if (handle < 0) lastError_ = std::string(path) + ": " + lastError_;
  return handle;
}

bool Renderer::MaskSize(int mask, int& width, int& height) const {
  const MaskImage* found = masks_.Find(mask);
  // Leaves width and height untouched and, being const, records no error.
  if (!found) return false;
  width = found->width, height = found->height;
  return true;
}

bool Renderer::DrawMask(int x, int y, int mask, int mode) {
  if (maskScreen_.empty()) return Fail("there is no mask screen");
  if (mode != 0 && mode != 1) return Fail("unknown mask mode " + std::to_string(mode));
  const MaskImage* found = masks_.Find(mask);
  if (!found) return Fail("no mask has handle " + std::to_string(mask));
  const int w = ScreenWidth(), h = ScreenHeight();
  // Clips the mask to the screen, in 64 bits so that a large x plus the width cannot overflow. A
  // mask 20 wide at x = -5 covers screen columns 0 to 14 with its own columns 5 to 19. Wholly off
  // the screen, left is not below right or top not below bottom, and nothing is written.
  const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(int64_t{x} + found->width, w);
  const int64_t top = std::max<int64_t>(y, 0), bottom = std::min<int64_t>(int64_t{y} + found->height, h);
  for (int64_t sy = top; sy < bottom; ++sy) {
    const uint8_t* grey = found->grey.data() + (sy - y) * found->width - x;
    uint8_t* out = maskScreen_.data() + sy * w;
    for (int64_t sx = left; sx < right; ++sx) {
      const bool white = grey[sx] >= 128;
      // Grey 128 and up counts as white: a grey of 200 writes 0 in mode 0 and 1 in mode 1. Both
      // values overwrite what was there, so a later mask can open pixels an earlier one blocked;
      // pixels outside the mask keep theirs.
      out[sx] = (mode == 0 ? white : !white) ? 0 : 1;
    }
  }
  return true;
}

}  // namespace platform
