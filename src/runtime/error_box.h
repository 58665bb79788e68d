#pragma once
// The box that shows a reported error until the player acknowledges it: a
// dark band on the game screen with the report's lines, and a wait for
// action button 1 or a click (F11 and F12 run the system keys and close it).
// Until the error box host gives it a screen and fonts, the box is the kit's
// message box with the same lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ErrorBoxText {
  std::string message;
  std::string line2;
  std::string line3;
};

enum class ErrorBoxOutcome { Acknowledged, WindowClosed, NotShown };

// The lines the message box shows: the message and line 2 each split in two
// when too wide for the screen (measured as 6 pixels per half-width
// character), line 3 always on one line.
std::vector<std::string> ErrorBoxLines(const ErrorBoxText& text, int32_t screenWidth);

// Shows the box and waits for the player. Without an installed kit nothing is
// shown. WindowClosed when the window was closed meanwhile; the wait then
// ends at once.
ErrorBoxOutcome ShowErrorBox(const ErrorBoxText& text, int32_t screenWidth);

// `text` cut at half its byte length, moved back to the start of the UTF-8
// character the half falls in.
std::pair<std::string_view, std::string_view> SplitInHalf(std::string_view text);
