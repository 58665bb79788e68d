#pragma once
// The frame behind the demo's messages. The runtime's message window draws
// only its text and pause cursor, so the game draws the window itself: a
// parallel common event watches whether a message is shown (system value
// 12) and shows a window picture of the message skin behind the text while
// it is, erasing it when the message closes. The skin is drawn in code: a
// gold rim round a deep blue, slightly see-through ground.
#include <cstdint>

#include "builder/game_writer.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_MESSAGE_SKIN_FILE = "SystemFile/MessageSkin.png";
// The frame's box on the 640 x 480 screen: round the text, which starts at
// (16, 304), and the pause cursor near the bottom.
inline constexpr int32_t DEMO_MESSAGE_FRAME_X = 6, DEMO_MESSAGE_FRAME_Y = 292;
inline constexpr int32_t DEMO_MESSAGE_FRAME_W = 628, DEMO_MESSAGE_FRAME_H = 182;

// Adds the skin image and the common event that shows the frame.
void AddDemoMessageFrame(GameDescription& game);
