/*
 * Fills one picture command; for a window, text carries the skin and divX and divY the box's pixel
 * size.
 */
#include "demo_panel.h"

PictureCommand DemoPanel(int32_t number, const char* skin, DemoBox box, bool tiled) {
  PictureCommand panel;
  panel.number = number;
  panel.display = PICTURE_DISPLAY_WINDOW;
  panel.text = skin;
  panel.x = box.x;
  panel.y = box.y;
  panel.divX = box.w;
  panel.divY = box.h;
  panel.tiledWindow = tiled;
  return panel;
}
