#include "text/kept_text_pass.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "data/basic_settings.h"
#include "data/database.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/text_draw_surface.h"
#include "text/text_host.h"
#include "text/text_render_pass.h"

namespace {

constexpr int32_t TEXT_COLOR_TYPE = 12;

// The kept passes' account (game thread only): what they hold, and what
// the texts leave them.
size_t g_keptPassBytes = 0;
size_t g_textPictureTextBytes = 0;

// Takes `kept` into the account when it fits the room left.
bool Admit(KeptTextPass& kept) {
  const size_t bytes = kept.Bytes();
  const size_t room = kMostTextPictureBytes - std::min(g_textPictureTextBytes, kMostTextPictureBytes);
  if (bytes > room || g_keptPassBytes > room - bytes) return false;
  kept.counted = bytes;
  g_keptPassBytes += bytes;
  return true;
}

TextPassSettings SettingsNow(double scaleX, double scaleY, double angle) {
  TextHost& host = TheTextHost();
  TextPassSettings s;
  s.scaleX = scaleX;
  s.scaleY = scaleY;
  s.angle = angle;
  s.surface = &TheTextDrawSurface();
  s.fontGeneration = g_fontCache.generation;
  s.renderScale = g_fontCache.renderScale;
  s.antialiasDefault = g_fontCache.antialiasDefault;
  s.screenScale = g_screenScale;
  s.screenWidth = g_screenWidth;
  s.screenHeight = g_screenHeight;
  s.tileSize = g_tileSize;
  s.editorVersion = g_editorVersion;
  s.platformId = g_runState.osVersion.platformId;
  s.softMode = g_softModeFlag;
  s.defaultFontSize = host.GetSystemValue(SYSTEM_VALUE_DEFAULT_FONT_SIZE);
  s.defaultSpeed = host.GetSystemValue(SYSTEM_VALUE_DEFAULT_SPEED);
  s.shadowOffset = host.GetSystemValue(SYSTEM_VALUE_SHADOW_OFFSET);
  s.fontThickness = GetFontThickness();
  s.colourCount = g_systemDb.GetDataCount(TEXT_COLOR_TYPE);
  s.choiceRows = g_runState.choiceRowCount;
  return s;
}

// The block's texts, reveal and kept pass, set aside while the rest of it
// is compared or copied, and put back at the end of the scope.
class TextsSetAside {
 public:
  explicit TextsSetAside(Vizu_TextBlock& block) : block_(block), reveal_(block.revealPos) {
    Swap();
    block_.revealPos = 0;
  }
  ~TextsSetAside() {
    Swap();
    block_.revealPos = reveal_;
  }
  TextsSetAside(const TextsSetAside&) = delete;
  TextsSetAside& operator=(const TextsSetAside&) = delete;

 private:
  void Swap() {
    std::swap(text_, block_.text);
    std::swap(sourceText_, block_.sourceText);
    std::swap(begunText_, block_.begunText);
    std::swap(kept_, block_.keptPass);
  }

  Vizu_TextBlock& block_;
  double reveal_;
  std::string text_, sourceText_, begunText_;
  std::shared_ptr<const KeptTextPass> kept_;
};

// The kit's surface as a pass draws through it, the strings drawn kept.
class RecordingSurface final : public TextDrawSurface {
 public:
  RecordingSurface(TextDrawSurface& surface, KeptTextPass& kept) : surface_(surface), kept_(kept) {}

  // Whether what the pass drew can be drawn again from the kept strings.
  bool Repeatable() const { return repeatable_; }

  size_t CharacterLength(std::string_view text, size_t position) override {
    return surface_.CharacterLength(text, position);
  }
  int32_t StringWidth(int32_t font, std::string_view text) override { return surface_.StringWidth(font, text); }
  bool FontUsable(int32_t font) override { return Note(surface_.FontUsable(font)); }
  bool DrawString(int32_t x, int32_t y, std::string_view text, int32_t colour, int32_t font,
                  int32_t edgeColour) override {
    Keep(KeptStringDraw::Form::Plain, x, y, 1, 1, 0, text, colour, font, edgeColour);
    return Note(surface_.DrawString(x, y, text, colour, font, edgeColour));
  }
  bool DrawStringScaled(double x, double y, double scaleX, double scaleY, std::string_view text, int32_t colour,
                        int32_t font, int32_t edgeColour) override {
    Keep(KeptStringDraw::Form::Scaled, x, y, scaleX, scaleY, 0, text, colour, font, edgeColour);
    return Note(surface_.DrawStringScaled(x, y, scaleX, scaleY, text, colour, font, edgeColour));
  }
  bool DrawStringRotated(int32_t x, int32_t y, double scaleX, double scaleY, double angle, std::string_view text,
                         int32_t colour, int32_t font, int32_t edgeColour) override {
    Keep(KeptStringDraw::Form::Rotated, x, y, scaleX, scaleY, angle, text, colour, font, edgeColour);
    return Note(surface_.DrawStringRotated(x, y, scaleX, scaleY, angle, text, colour, font, edgeColour));
  }

  // Images are passed on; a pass that draws them is not kept.
  bool ImageSize(int32_t image, int32_t& width, int32_t& height) override {
    repeatable_ = false;
    return surface_.ImageSize(image, width, height);
  }
  int32_t DeriveImage(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height) override {
    repeatable_ = false;
    return surface_.DeriveImage(image, x, y, width, height);
  }
  void ReleaseImage(int32_t image) override { surface_.ReleaseImage(image); }
  bool DrawImageRegion(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                       int32_t image) override {
    repeatable_ = false;
    return surface_.DrawImageRegion(x, y, sourceX, sourceY, width, height, image);
  }
  bool StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image) override {
    repeatable_ = false;
    return surface_.StretchImage(x1, y1, x2, y2, image);
  }
  bool DrawImageRotated(double x, double y, double scaleX, double scaleY, double angle, int32_t image) override {
    repeatable_ = false;
    return surface_.DrawImageRotated(x, y, scaleX, scaleY, angle, image);
  }
  void SetSampling(int32_t mode) override {
    repeatable_ = false;
    surface_.SetSampling(mode);
  }
  void SetBlendMode(int32_t mode, int32_t parameter) override {
    repeatable_ = false;
    surface_.SetBlendMode(mode, parameter);
  }

 private:
  // A refused font or draw is reported by the pass: its pass is not kept.
  bool Note(bool done) {
    if (!done) repeatable_ = false;
    return done;
  }
  void Keep(KeptStringDraw::Form form, double x, double y, double scaleX, double scaleY, double angle,
            std::string_view text, int32_t colour, int32_t font, int32_t edgeColour) {
    kept_.draws.push_back({form, x, y, scaleX, scaleY, angle, kept_.drawnBytes.size(), text.size(), colour, font,
                           edgeColour});
    kept_.drawnBytes.append(text);
  }

  TextDrawSurface& surface_;
  KeptTextPass& kept_;
  bool repeatable_ = true;
};

// Whether a pass over `block` with `settings` would be the kept one.
bool Repeats(const KeptTextPass& kept, Vizu_TextBlock& block, const TextPassSettings& settings) {
  if (!(settings == kept.settings) || block.text != kept.text) return false;
  const bool sameReveal =
      block.revealPos == kept.revealBefore || (!kept.revealLimited && block.revealPos > kept.revealBefore);
  if (!sameReveal) return false;
  const TextsSetAside aside(block);
  return block == kept.before;
}

// Draws the kept strings; the block stays as it is, as the pass left it
// (only an instant part raises the reveal). False when a draw fails (the
// fonts went since): the block is then laid out.
bool DrawAgain(const KeptTextPass& kept, Vizu_TextBlock& block) {
  TextDrawSurface& surface = TheTextDrawSurface();
  for (const KeptStringDraw& draw : kept.draws) {
    const std::string_view bytes(kept.drawnBytes.data() + draw.bytesAt, draw.bytesLength);
    bool done = false;
    switch (draw.form) {
      case KeptStringDraw::Form::Plain:
        done = surface.DrawString(static_cast<int32_t>(draw.x), static_cast<int32_t>(draw.y), bytes, draw.colour,
                                  draw.font, draw.edgeColour);
        break;
      case KeptStringDraw::Form::Scaled:
        done = surface.DrawStringScaled(draw.x, draw.y, draw.scaleX, draw.scaleY, bytes, draw.colour, draw.font,
                                        draw.edgeColour);
        break;
      case KeptStringDraw::Form::Rotated:
        done = surface.DrawStringRotated(static_cast<int32_t>(draw.x), static_cast<int32_t>(draw.y), draw.scaleX,
                                         draw.scaleY, draw.angle, bytes, draw.colour, draw.font, draw.edgeColour);
        break;
    }
    if (!done) return false;
  }
  // The reveal only grows: an instant part raises it as the pass did.
  block.revealPos = std::max(block.revealPos, kept.revealAfter);
  return true;
}

}  // namespace

void DrawTextPicture(Vizu_TextBlock& block, double scaleX, double scaleY, double angle) {
  if (block.sourceText.empty()) return;
  if (block.sourceText != block.begunText || block.text.empty()) block.BeginText();
  const TextPassSettings settings = SettingsNow(scaleX, scaleY, angle);
  if (block.keptPass && Repeats(*block.keptPass, block, settings) && DrawAgain(*block.keptPass, block)) return;

  block.keptPass.reset();
  auto kept = std::make_shared<KeptTextPass>();
  kept->settings = settings;
  kept->text = block.text;
  kept->revealBefore = block.revealPos;
  {
    const TextsSetAside aside(block);
    kept->before = block;
  }
  RecordingSurface recorder(TheTextDrawSurface(), *kept);
  const TextPassOutcome outcome = TextRenderPass(block, scaleX, scaleY, true, angle, recorder).Run();
  // A pass that changed what passes read (a font made past the cache's
  // limit clears it) is not kept either; nor is one that left the block
  // otherwise than it found it (the first pass over a text, which starts
  // from a fresh block): the next pass starts from what it left.
  if (!recorder.Repeatable() || outcome.placedImages || !(SettingsNow(scaleX, scaleY, angle) == settings)) return;
  {
    const TextsSetAside aside(block);
    if (!(block == kept->before)) return;
  }
  kept->revealLimited = outcome.revealLimited;
  kept->revealAfter = block.revealPos;
  if (Admit(*kept)) block.keptPass = std::move(kept);
}

KeptTextPass::~KeptTextPass() { g_keptPassBytes -= counted; }

size_t KeptTextPass::Bytes() const {
  // The block as the pass found it holds its line metrics and colours (its
  // texts set aside).
  const size_t blockNumbers = before.lineWidths.size() + before.lineTops.size() + before.lineHeights.size() +
                              before.lineLayoutWidths.size() + before.colorTable.size();
  return sizeof(KeptTextPass) + text.size() + drawnBytes.size() + draws.size() * sizeof(KeptStringDraw) +
         blockNumbers * sizeof(int32_t);
}

size_t KeptTextPassBytes() { return g_keptPassBytes; }

void SetTextPictureTextBytes(size_t bytes) { g_textPictureTextBytes = bytes; }
