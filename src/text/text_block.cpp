#include "text/text_block.h"

void Vizu_TextBlock::BeginText() {
  begunText = sourceText;
  text = sourceText;
  scanPos = 0;
  revealPos = showAtOnce != 0 ? 1000000.0 : 0.0;
  uncountedBytes = 0;
  waitingForKey = 0;
  pauseFrames = 0;
}

void Vizu_TextBlock::Measure(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
}

void Vizu_TextBlock::Render(double scaleX, double scaleY, bool draw, double angle) {
  (void)scaleX;
  (void)scaleY;
  (void)draw;
  (void)angle;
}
