/*
 * Places the report's lines and paints them over the game screen. The layout takes its width
 * measure as a function, so it serves both a real font and an estimate without a screen.
 * DrawErrorBox sets the font first, because the layout measures with it, then paints the band and
 * the text on top.
 */
#include "runtime/error_box_drawing.h"

#include <algorithm>

#include "catalogue/message_catalog.h"
#include "platform/font/font_system.h"
#include "platform/render/renderer.h"

namespace {

constexpr int32_t ERROR_BOX_TOP = 192;
constexpr int32_t ERROR_BOX_BOTTOM = 288;
constexpr int32_t ERROR_BOX_OPACITY = 240;
constexpr int32_t ERROR_BOX_TEXT_X = 10;
constexpr int32_t ERROR_BOX_MESSAGE_Y = 200;
constexpr int32_t ERROR_BOX_LINE2_Y = 234;
constexpr int32_t ERROR_BOX_LINE3_Y = 260;
constexpr int32_t ERROR_BOX_SPLIT_STEP = 10;
constexpr int32_t ERROR_BOX_FONT_SIZE = 11;
constexpr int32_t ERROR_BOX_FONT_THICKNESS = 5;

void AddLine(std::vector<ErrorBoxLine>& lines, std::string_view text, int32_t y, int32_t screenWidth,
             const std::function<int32_t(std::string_view)>& width) {
  // A text exactly as wide as the screen is split too. The halves are not measured again, so a
  // very long text can still run past the edge.
  if (width(text) < screenWidth) {
    lines.push_back({std::string(text), y});
    return;
  }
  const auto [first, second] = SplitInHalf(text);
  lines.push_back({std::string(first), y});
  lines.push_back({std::string(second), y + ERROR_BOX_SPLIT_STEP});
}

}  // namespace

std::vector<ErrorBoxLine> LayOutErrorBox(const ErrorBoxText& text, int32_t screenWidth,
                                         const std::function<int32_t(std::string_view)>& width) {
  std::vector<ErrorBoxLine> lines;
  AddLine(lines, text.message, ERROR_BOX_MESSAGE_Y, screenWidth, width);
  AddLine(lines, text.line2, ERROR_BOX_LINE2_Y, screenWidth, width);
  lines.push_back({text.line3, ERROR_BOX_LINE3_Y});
  return lines;
}

void DrawErrorBox(platform::Renderer& screen, platform::FontSystem& fonts, const ErrorBoxText& text,
                  int32_t screenWidth, int32_t screenScale) {
  // These defaults must be set before DefaultFont is asked for the font. They stay set on return;
  // ShowErrorBox puts only the size back, after the wait.
  fonts.SetDefaultFace(GetCatalogText("Meiryo"));
  fonts.SetDefaultFontSize(ERROR_BOX_FONT_SIZE);
  fonts.SetDefaultFontThickness(ERROR_BOX_FONT_THICKNESS);
  const int font = fonts.DefaultFont();

  const int target = screen.DrawTarget();
  const platform::DrawState state = screen.State();
  screen.SetDrawTarget(platform::Renderer::kScreen);
  const int32_t scale = std::max(screenScale, 1);
  // Rounded down to a whole multiple of the scale: a width of 1366 at scale 4 gives 341 * 4 =
  // 1364.
  const int32_t boxWidth = screen.ScreenWidth() / scale * scale;
  screen.SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), ERROR_BOX_OPACITY);
  screen.DrawBox(0, ERROR_BOX_TOP, boxWidth, ERROR_BOX_BOTTOM, platform::Renderer::Colour(0, 50, 0), true);
  // Blending ends here so that the band's opacity does not carry over to the text.
  screen.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
  screen.SetDrawBrightness(255, 255, 255);

  const auto width = [&fonts, font](std::string_view line) { return fonts.StringWidth(font, line); };
  for (const ErrorBoxLine& line : LayOutErrorBox(text, screenWidth, width)) {
    fonts.DrawString(screen, ERROR_BOX_TEXT_X, line.y, line.text, platform::Renderer::Colour(255, 255, 255), font);
  }
  screen.SetState(state);
  screen.SetDrawTarget(target);
}
