/*
 * Runs the message window frame by frame over two pieces of shared state, g_runState and its own
 * textBlock. Update takes a message from g_runState.messageText, has Open lay it out, and advances
 * the reveal until a key, an auto-close mark or an attached choice ends it through Close, which
 * empties the hand-over again. Draw then shows what Update left behind. LoadWindowImage has to run
 * before a pause cursor can appear.
 */
#include "text/message_window.h"

#include <algorithm>

#include "data/basic_settings.h"
#include "data/database.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "text/text_draw_surface.h"
#include "text/text_host.h"

namespace {

constexpr int32_t SYSTEM_GRAPHICS_TYPE = 10;
constexpr int32_t SV_TEXT_X = 1, SV_TEXT_Y = 2, SV_CURSOR_X = 5, SV_CURSOR_Y_OFFSET = 6;
constexpr int32_t SV_MESSAGE_SPEED = 9, SV_OPEN_DELAY = 10, SV_MOUSE_FOR_WINDOWS = 73;
constexpr int32_t CAPTURED_OPEN_DELAY_VERSION = 315;
constexpr int32_t CURSOR_FRAME_TIME = 5;
constexpr int32_t BLEND_NONE = 0, BLEND_ALPHA = 1;

int32_t SystemValue(int32_t n) { return TheTextHost().GetSystemValue(n); }
// Keeps the low 16 bits as a signed number, so a stored 65535 reads as -1.
int32_t Signed16(int32_t value) { return static_cast<int16_t>(value); }

// A decision, a cancel, or a left click when windows take the mouse, pressed this frame.
bool WindowKeyPressed() {
  if (g_input.buttonEffPressed[0] != 0 || g_input.buttonEffPressed[1] != 0) return true;
  return SystemValue(SV_MOUSE_FOR_WINDOWS) == 1 && g_input.mousePressed[0] != 0;
}

}  // namespace

Vizu_MessageWindow::~Vizu_MessageWindow() {
  if (pauseCursorImage != -1) TheTextDrawSurface().ReleaseImage(pauseCursorImage);
}

void Vizu_MessageWindow::LoadWindowImage() {
  TextDrawSurface& surface = TheTextDrawSurface();
  if (pauseCursorImage != -1) surface.ReleaseImage(pauseCursorImage);
  pauseCursorImage = -1;
  isOpen = keyWaitShown = 0;
  textPlaced = openDelay = cursorAnimCounter = 0;
  std::string file;
  cursorFrameCount = 1;
  // The file is the first item of the system graphics' first entry; its
  // frame count, when the type has that item, the second.
  if (g_systemDb.GetDataCount(SYSTEM_GRAPHICS_TYPE) > 0 && g_systemDb.GetItemCount(SYSTEM_GRAPHICS_TYPE) >= 1) {
    file = g_systemDb.GetString(SYSTEM_GRAPHICS_TYPE, 0, 0);
    if (g_systemDb.GetItemCount(SYSTEM_GRAPHICS_TYPE) >= 2)
      cursorFrameCount = std::max(1, g_systemDb.GetInt(SYSTEM_GRAPHICS_TYPE, 0, 1));
  }
  // With no file named the handle stays -1, and the window works without a pause cursor.
  pauseCursorImage = file.empty() ? -1 : TheTextHost().LoadImageUncached(file);
  cursorImageLoaded = pauseCursorImage != -1 ? 1 : 0;
  textBlock.colorTableDirty = 1;
  cursorImageWidth = cursorImageHeight = 0;
  if (pauseCursorImage != -1) surface.ImageSize(pauseCursorImage, cursorImageWidth, cursorImageHeight);
}

void Vizu_MessageWindow::Update() {
  g_runState.messageByte = 0;
  g_runState.messageValue = isOpen != 0 ? 1 : 0;
  // With 3 frames the counter runs from 0 to 14, five updates for each frame of the cursor.
  cursorAnimCounter = (cursorAnimCounter + 1) % (CURSOR_FRAME_TIME * std::max(1, cursorFrameCount));
  // While the delay runs, the text does not grow and the window reads no key. The text is placed
  // again when it ends, which picks up position values changed in the meantime.
  if (openDelay > 0) {
    if (--openDelay == 0) PlaceText();
    return;
  }
  textBlock.AdvanceReveal();
  // When this goes on after a close, Close has emptied messageText, so the branch that clears
  // textPlaced follows in the same frame.
  if (isOpen != 0 && !UpdateOpenWindow()) return;
  if (!g_runState.messageText.empty()) {
    Open();
  } else if (textPlaced != 0) {
    textPlaced = 0;
    g_runState.windowOpen = 0;
  }
}

bool Vizu_MessageWindow::UpdateOpenWindow() {
  Vizu_TextBlock& block = textBlock;
  const bool choiceAttached = g_runState.windowState != 0;
  if (!choiceAttached && g_runState.messageByte2 != 0) {
    Close();
    return false;
  }
  if (block.waitingForKey != 0) {
    keyWaitShown = 1;
    if (WindowKeyPressed()) block.waitingForKey = 0;
    return false;
  }
  // Keys are read only at a key-wait or once the text is complete, so a press while the text grows
  // does not skip ahead.
  if (!block.RevealedToEnd()) return false;
  // Update puts this back to 0 at the start of each frame, so it has to be set again for as long
  // as the complete text stands.
  g_runState.messageByte = 1;
  keyWaitShown = 1;
  if (!choiceAttached) {
    const bool autoClose = block.autoClose != 0;
    if (WindowKeyPressed()) Close();
    // If a key has just closed the window, this second Close finds messageWait at -1 and does not
    // end the owner's wait twice.
    if (autoClose) Close();
  } else {
    keyWaitShown = 0;
    if (g_runState.windowState2 != 0) Close();
  }
  return isOpen == 0;
}

void Vizu_MessageWindow::Open() {
  isOpen = 1;
  // Set afresh for each message, because BeginText can lower the speed for a text with a speed
  // token.
  textBlock.speed = static_cast<float>(SystemValue(SV_MESSAGE_SPEED));
  g_runState.windowOpen = 1;
  textBlock.begunText.clear();
  textBlock.sourceText = g_runState.messageText;
  // Data from version 315 on use the delay held in the run state; older data read the system value
  // at the moment of opening.
  openDelay = g_editorVersion >= CAPTURED_OPEN_DELAY_VERSION ? g_runState.messageValue2 : SystemValue(SV_OPEN_DELAY);
  textBlock.Render(1.0, 1.0, false, 0.0);
  PlaceText();
}

void Vizu_MessageWindow::PlaceText() {
  const int32_t scale = g_screenScale;
  const int32_t x = SystemValue(SV_TEXT_X), y = SystemValue(SV_TEXT_Y);
  // A system value of -1 takes the place from the screen size: on 640 x 480, x becomes 16 and y
  // 304. Other values are multiplied by the screen scale.
  textBlock.originX = static_cast<float>(x == -1 ? (g_screenWidth / 2) / 20 : x * scale);
  textBlock.originY = static_cast<float>(y == -1 ? static_cast<int32_t>(g_screenHeight * 9.5 / 15) : y * scale);
  textPlaced = 1;
}

void Vizu_MessageWindow::Close() {
  textBlock.sourceText.clear();
  keyWaitShown = 0;
  isOpen = 0;
  // Has to come before messageWait and messageOwner are reset below, or the owner's wait would not
  // end.
  if (g_runState.messageWait == 1) TheTextHost().EndWindowWait(g_runState.messageOwner.get());
  g_runState.messageByte2 = 0;
  g_runState.messageText.clear();
  g_runState.messageWait = -1;
  g_runState.messageOwner.reset();
  g_runState.windowOpen = 0;
  g_runState.windowState = 0;
  g_runState.windowState2 = 0;
}

void Vizu_MessageWindow::DrawPauseCursor() {
  TextDrawSurface& surface = TheTextDrawSurface();
  if (g_softModeFlag != 0) {
    surface.SetBlendMode(BLEND_ALPHA, 254);
  } else {
    surface.SetBlendMode(BLEND_NONE, 255);
  }
  const int32_t frames = std::max(1, cursorFrameCount);
  // The division drops leftover rows: an image 100 pixels high with 3 frames has cells of 33.
  const int32_t cellHeight = cursorImageHeight / frames;
  if (cellHeight <= 0) return;  // more frames than pixel rows: nothing to show
  const int32_t frame = std::min(frames - 1, cursorAnimCounter / CURSOR_FRAME_TIME);
  const int32_t cellTop = frame * cellHeight;
  // The system value gives the middle of the cursor, so half the image width is taken off to find
  // its left edge.
  const int32_t left = Signed16(SystemValue(SV_CURSOR_X)) - cursorImageWidth / 2;
  const int32_t s = g_screenScale;
  const int32_t textY = SystemValue(SV_TEXT_Y);
  int32_t top, x1, y1, x2, y2;
  if (textY == -1) {
    top = static_cast<int32_t>(g_screenHeight * 14.2 / 15);
    x1 = left * s;
    y1 = top;
    x2 = (left + cursorImageWidth) * s;
    y2 = (cellHeight - static_cast<int32_t>(g_tileSize * -14.2)) * s;
  } else {
    // On a screen 480 pixels high this holds the cursor's top between 0 and 464.
    top = std::max(0, std::min(static_cast<int32_t>(g_screenHeight * 14.5 / 15),
                               textY + Signed16(SystemValue(SV_CURSOR_Y_OFFSET))));
    x1 = left * s;
    y1 = top * s;
    x2 = (left + cursorImageWidth) * s;
    // Multiplying before dividing keeps part of what cellHeight rounded off: height 50, 3 frames
    // and scale 2 give 33 rows, not 32.
    y2 = top * s + cursorImageHeight * s / frames;
  }
  if (s <= 1) {
    surface.DrawImageRegion(left, top, 0, cellTop, cursorImageWidth, cellHeight, pauseCursorImage);
    return;
  }
  // StretchImage takes a whole image, so the current cell is cut out as an image of its own and
  // released after drawing.
  const int32_t cell = surface.DeriveImage(pauseCursorImage, 0, cellTop, cursorImageWidth, cellHeight);
  if (cell == -1) return;
  surface.StretchImage(x1, y1, x2, y2, cell);
  surface.ReleaseImage(cell);
}

void Vizu_MessageWindow::Draw() {
  if (cursorImageLoaded != 0 && keyWaitShown != 0 && pauseCursorImage != -1) DrawPauseCursor();
  if (openDelay > 0) return;
  // Undoes the blend mode that DrawPauseCursor may have left on the surface.
  TheTextDrawSurface().SetBlendMode(BLEND_NONE, 255);
  textBlock.Render(1.0, 1.0, true, 0.0);
}
