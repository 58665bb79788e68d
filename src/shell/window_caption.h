#pragma once
// The main window's text: the game's caption, or the start-up gauge.
#include <cstdint>
#include <string>

// The caption of `step`: -1 the game's title caption; 0 to 4 the start-up
// gauge with that many cells filled (and the software-mode mark when
// software drawing is on).
std::string WindowCaptionText(int32_t step);
// Sets the caption of `step` on the window (the gauge also lets the kit
// process pending window messages once) and returns it.
std::string UpdateWindowCaption(int32_t step);
