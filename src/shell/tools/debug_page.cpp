/*
 * Gives a debug page its drawing surface and its wait loop, all through the one global kit.
 * Constructing a DebugPageCanvas freezes the current screen in an image; DrawBackground repaints
 * that image dimmed, the other calls draw over it, and Flip presents the result. DebugPageWaitPass
 * then paces the page and refreshes the input until it returns false.
 */
#include "shell/tools/debug_page.h"

#include <algorithm>

#include "catalogue/message_catalog.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"
#include "runtime/utf8_text.h"
#include "shell/game_screen.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

// Splits 0xRRGGBB into its channels and ignores the top byte: 0xFFFF6F becomes (255, 255, 111).
uint32_t Rgb(uint32_t colour) {
  return platform::Renderer::Colour(static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                    static_cast<int>(colour & 0xFF));
}

}  // namespace

void UseDebugFont(platform::FontSystem& fonts) {
  fonts.SetDefaultFace(GetCatalogText("Meiryo"));
  fonts.SetDefaultFontSize(11);
  fonts.SetDefaultFontType(platform::FontType::Antialiased);
  fonts.SetDefaultFontThickness(5);
}

DebugPageCanvas::DebugPageCanvas() {
  platform::Kit& kit = platform::TheKit();
  platform::Renderer& renderer = kit.renderer();
  // The target must be the screen before the capture, which reads from it. If no image can be
  // made, snapshot_ stays negative and the later steps skip it.
  renderer.SetDrawTarget(platform::Renderer::kScreen);
  snapshot_ = renderer.MakeImage(g_screenWidth, g_screenHeight, false);
  if (snapshot_ >= 0) renderer.CaptureToImage(0, 0, g_screenWidth, g_screenHeight, snapshot_);
  renderer.SetDrawBrightness(255, 255, 255);
  UseDebugFont(kit.fonts());
}

DebugPageCanvas::~DebugPageCanvas() {
  // The kit may be gone before the canvas, and its image then needs no release here.
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  if (snapshot_ >= 0) kit.renderer().ReleaseImage(snapshot_);
  kit.fonts().SetDefaultFontSize(g_system.fontSize);
}

void DebugPageCanvas::DrawBackground(int alpha) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  // The snapshot has to go down opaque. Repainting it each time also wipes the previous page
  // contents and keeps the black from adding up.
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
  if (snapshot_ >= 0) renderer.DrawImage(0, 0, snapshot_, false);
  Box(0, 0, g_screenWidth, g_screenHeight, 0, true, alpha);
}

void DebugPageCanvas::Text(int x, int y, const std::string& utf8, uint32_t colour) {
  platform::Kit& kit = platform::TheKit();
  kit.fonts().DrawString(kit.renderer(), x, y, utf8, Rgb(colour), kit.fonts().DefaultFont());
}

void DebugPageCanvas::Box(int x1, int y1, int x2, int y2, uint32_t colour, bool filled, int alpha) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  renderer.SetBlendMode(static_cast<int>(alpha >= 255 ? platform::BlendMode::None : platform::BlendMode::Alpha), alpha);
  renderer.DrawBox(x1, y1, x2, y2, Rgb(colour), filled);
  // The blend mode is renderer state shared with later drawing, so it goes back to opaque for the
  // text and lines that follow.
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
}

void DebugPageCanvas::Line(int x1, int y1, int x2, int y2, uint32_t colour) {
  platform::TheKit().renderer().DrawLine(x1, y1, x2, y2, Rgb(colour));
}

void DebugPageCanvas::Flip() { PresentGameScreen(); }

bool DebugPageWaitPass() {
  platform::Kit& kit = platform::TheKit();
  if (!kit.ModalWaitPass()) {
    if (kit.WindowClosing()) g_runState.sceneNumber = SCENE_QUIT;
    return false;
  }
  // Polled only after a successful pass; on false the input still holds its earlier state.
  g_input.Poll();
  return true;
}

std::string DebugPageUtf8(const std::string& text) {
  // The check comes first because converting text that is UTF-8 already would garble it. Plain
  // ASCII passes unchanged.
  return IsValidUtf8(text) ? text : AnsiToUtf8(text, GameLocaleName());
}
