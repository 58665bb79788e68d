/*
 * Forwards the map's draw calls to the platform renderer through one replaceable object. Callers
 * reach it with TheMapDrawKit, and each forwarding method asks for the renderer anew, so without a
 * platform kit drawing does nothing and queries report failure. InstallMapDrawKit swaps the
 * object, and ApplyToneBrightness draws on the same path, so an installed recorder sees its call
 * too.
 */
#include "map/map_draw_kit.h"

#include <algorithm>
#include <array>

#include "picture/pictures.h"
#include "platform/kit.h"
#include "state/system_state.h"

namespace {

// Indexed by the map's blend kind, so the order of the entries matters.
constexpr std::array<int32_t, 4> kBlendOfKind = {MAP_KIT_BLEND_ALPHA, MAP_KIT_BLEND_ADD, MAP_KIT_BLEND_SUBTRACT,
                                                 MAP_KIT_BLEND_MULTIPLY_ALPHA};

platform::Renderer* Kit() { return platform::HasKit() ? &platform::TheKit().renderer() : nullptr; }

// Created on first use and never left null, which lets TheMapDrawKit dereference it unchecked.
std::unique_ptr<MapDrawKit>& Installed() {
  static std::unique_ptr<MapDrawKit> kit = std::make_unique<MapDrawKit>();
  return kit;
}

}  // namespace

int32_t MapBlendKitNumber(int32_t kind) {
  if (kind <= 0) return kBlendOfKind[0];
  // Kinds above 3 share the last entry: 7 reads index 3 and gives 11.
  return kBlendOfKind[static_cast<size_t>(kind >= 3 ? 3 : kind)];
}

bool MapDrawKit::ImageSize(int32_t image, int32_t& width, int32_t& height) {
  // Zeroed first, so a failed query leaves 0 x 0 and no stale size.
  width = height = 0;
  platform::Renderer* kit = Kit();
  if (kit == nullptr) return false;
  int w = 0, h = 0;
  if (!kit->ImageSize(image, w, h)) return false;
  width = w;
  height = h;
  return true;
}
void MapDrawKit::DrawImage(int32_t x, int32_t y, int32_t image, bool transparent) {
  if (platform::Renderer* kit = Kit()) kit->DrawImage(x, y, image, transparent);
}
void MapDrawKit::DrawImageRegion(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width,
                                 int32_t height, int32_t image, bool transparent) {
  if (platform::Renderer* kit = Kit()) kit->DrawImageRegion(x, y, sourceX, sourceY, width, height, image, transparent);
}
void MapDrawKit::StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image, bool transparent) {
  if (platform::Renderer* kit = Kit()) kit->StretchImage(x1, y1, x2, y2, image, transparent);
}
void MapDrawKit::StretchImageF(double x1, double y1, double x2, double y2, int32_t image, bool transparent) {
  if (platform::Renderer* kit = Kit()) kit->StretchImageF(x1, y1, x2, y2, image, transparent);
}
int32_t MapDrawKit::DeriveImage(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height) {
  platform::Renderer* kit = Kit();
  return kit != nullptr ? kit->DeriveImage(image, x, y, width, height) : -1;
}
void MapDrawKit::ReleaseImage(int32_t image) {
  if (platform::Renderer* kit = Kit()) kit->ReleaseImage(image);
}
void MapDrawKit::SetBlendMode(int32_t kitNumber, int32_t parameter) {
  if (platform::Renderer* kit = Kit()) kit->SetBlendMode(kitNumber, parameter);
}
void MapDrawKit::SetDrawBrightness(int32_t red, int32_t green, int32_t blue) {
  if (platform::Renderer* kit = Kit()) kit->SetDrawBrightness(red, green, blue);
}
void MapDrawKit::SetSampling(int32_t mode) {
  if (platform::Renderer* kit = Kit()) kit->SetSampling(mode);
}
void MapDrawKit::SetMaskUse(bool on) {
  if (platform::Renderer* kit = Kit()) kit->SetMaskUse(on);
}

// The leading :: picks the free function; without it the method would call itself.
void MapDrawKit::DrawPictureLayer(int32_t layer) { ::DrawPictureLayer(layer); }

MapDrawKit& TheMapDrawKit() { return *Installed(); }

void InstallMapDrawKit(std::unique_ptr<MapDrawKit> kit) {
  // The former kit is destroyed here, so a reference kept from TheMapDrawKit must not outlive an
  // install.
  Installed() = kit ? std::move(kit) : std::make_unique<MapDrawKit>();
}

void ApplyToneBrightness() {
  const auto& tone = g_system.tone;
  // Returns only when all three are positive, leaving the brightness as it was. A tone of (-55, 0,
  // 30) sets (200, 255, 255): positive parts never brighten, and a plain 0 resets to 255.
  if (tone[0] > 0 && tone[1] > 0 && tone[2] > 0) return;
  TheMapDrawKit().SetDrawBrightness(255 + std::min<int32_t>(tone[0], 0), 255 + std::min<int32_t>(tone[1], 0),
                                    255 + std::min<int32_t>(tone[2], 0));
}
