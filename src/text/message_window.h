#pragma once
// The message window: opens when the run state's message text is set,
// reveals the text at the message speed, holds at pauses and key-waits,
// shows the animated pause cursor while it waits for the player, and closes
// on a key or click (by itself after an auto-close mark, or with an attached
// choice), ending the waiting interpreter's wait. It has no frame: it draws
// only its text and the pause cursor.
#include <cstdint>

#include "text/text_block.h"

class Vizu_MessageWindow {
 public:
  Vizu_MessageWindow() = default;
  Vizu_MessageWindow(const Vizu_MessageWindow&) = delete;
  Vizu_MessageWindow& operator=(const Vizu_MessageWindow&) = delete;
  ~Vizu_MessageWindow();

  // (Re)loads the pause cursor named by system-database type 10 and resets the window.
  void LoadWindowImage();
  void Update();
  void Draw();
  // Ends the message: empties the hand-over of the run state and ends its owner's wait.
  void Close();

  Vizu_TextBlock textBlock;
  uint8_t isOpen = 0;
  uint8_t keyWaitShown = 0;
  int32_t pauseCursorImage = -1;
  int32_t textPlaced = 0;
  int32_t openDelay = 0;
  int32_t cursorAnimCounter = 0;
  int32_t cursorFrameCount = 1;
  int32_t cursorImageWidth = 0, cursorImageHeight = 0;
  uint8_t cursorImageLoaded = 0;

 private:
  // The steps of an open window. True when its complete text closed it, so
  // that the steps of a closed window follow in the same frame.
  bool UpdateOpenWindow();
  void Open();
  void PlaceText();
  void DrawPauseCursor();
};
