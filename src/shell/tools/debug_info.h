#pragma once
// The information display at the end of every drawn frame: the window
// caption (the title with the key hints, or a frame-rate line), the drawn
// rate, the clock of a running replay, the warning after a change of the
// window size, and in a test play the data overlay while F8 is held.
#include <array>
#include <cstdint>
#include <string>

struct DebugInfoState {
  int32_t drawnCount = 0;
  int64_t stampMillis = -1;  // -1: the first call sets it
  int32_t drawnRate = 0;
  int32_t lastMode = -1, lastDrawnRate = 60, lastInnerRate = 60, lastFrameSkip = -1;
  double lastSizeRate = 1.0;
  int64_t warningDeadline = 0;
  int32_t shownSeconds = 0;
  std::array<int32_t, 5> commandRing = {};
  size_t ringNext = 0;
};

extern DebugInfoState g_debugInfo;
void ResetDebugInfo();

// The next caption mode of F8: the C remainder of (mode + 1) by 2, so -10
// becomes -1 and -11 becomes 0.
inline int32_t NextDebugInfoMode(int32_t mode) { return (mode + 1) % 2; }

// "30.0ms||||||||||■■■■■": the longest update time (microseconds, below 0
// as 0) in milliseconds and tenths, then at most 21 symbols, "|" for each of
// the first ten milliseconds, "■" for every third from 12 to 24, "★" for
// every fifth from 30.
std::string LoadBarText(int64_t longestMicros);
// "01:00:00" for a replay at frame 216,000 (60 frames a second).
std::string ReplayClockText(int64_t frames);
// The caption of a test play in frame-rate mode, with the frame's figures.
std::string TestPlayRateCaption(int32_t drawnRate, int64_t drawMicros, int32_t frameSkip, int32_t innerRate,
                                int32_t mouseX, int32_t mouseY, int64_t imageCount, int32_t commandLoad,
                                const std::string& loadBar);

void DrawDebugInfo();
