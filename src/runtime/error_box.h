#pragma once
// The box that shows a reported error until the player acknowledges it.
//
// INTERIM: until the renderer and fonts exist, the box is the kit's message
// box with the box's lines; the dark box on the game screen with its wait
// loop (action button 1 or a click, F11/F12 handled, replay-aware polling)
// replaces the body of ShowErrorBox, and nothing else changes.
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

// The lines the box shows: the message and line 2 each split in two when too
// wide for the screen, line 3 always on one line.
std::vector<std::string> ErrorBoxLines(const ErrorBoxText& text, int32_t screenWidth);

// Shows the box and waits for the player. Without an installed kit nothing is
// shown. WindowClosed when the window was closed meanwhile.
ErrorBoxOutcome ShowErrorBox(const ErrorBoxText& text, int32_t screenWidth);

// `text` cut at half its byte length, moved back to the start of the UTF-8
// character the half falls in.
std::pair<std::string_view, std::string_view> SplitInHalf(std::string_view text);
