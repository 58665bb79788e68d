#pragma once
// The error box on the game screen: a dark green band across the screen
// with the three lines of a report in white.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_box.h"

namespace platform {
class FontSystem;
class Renderer;
}  // namespace platform

struct ErrorBoxLine {
  std::string text;
  int32_t y = 0;
};

// Where each line goes: the message at y 200 and line 2 at y 234, each cut
// in half onto a second line 10 pixels lower when `width` of it is not
// below the screen width; line 3 at y 260 on one line whatever its width.
std::vector<ErrorBoxLine> LayOutErrorBox(const ErrorBoxText& text, int32_t screenWidth,
                                         const std::function<int32_t(std::string_view)>& width);

// Sets the kit's default font to the box's (the catalogue's face for
// "Meiryo", 11 pixels, regular, antialiased) and draws the box onto the
// screen image. The draw target and draw state are put back afterwards.
void DrawErrorBox(platform::Renderer& screen, platform::FontSystem& fonts, const ErrorBoxText& text,
                  int32_t screenWidth, int32_t screenScale);
