// The message window frame by frame with scripted keys: opening and the open
// delay, the reveal speed, auto-close, key-waits, an attached choice, the end
// of the owner's wait, and the pause cursor's cells and sub-images.
#include <memory>

#include "builder/database_writer.h"
#include "data/basic_settings.h"
#include "data/database.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "text/message_window.h"
#include "text/token_numbers.h"
#include "text_render_fixture.h"

namespace text_testing {
namespace {

class MessageWindowTest : public TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    systemValues_[9] = 240;  // message speed
    systemValues_[1] = -1;
    systemValues_[2] = -1;
    g_input = Vizu_Input();
  }
  void TearDown() override {
    g_input = Vizu_Input();
    TextRenderTest::TearDown();
  }
  // One frame: the update, then the drawing, with the decision key pressed or not.
  void Frame(bool key = false) {
    g_input.buttonEffPressed[0] = key ? 1 : 0;
    window_->Update();
    log_.draws.clear();
    window_->Draw();
  }
  void Say(const std::string& text) {
    g_runState.messageText = text;
    g_runState.messageWait = 1;
  }
  bool Complete() const { return g_runState.messageByte != 0; }

  std::unique_ptr<Vizu_MessageWindow> window_ = std::make_unique<Vizu_MessageWindow>();
};

TEST_F(MessageWindowTest, TwentyLettersAtSpeed240CompleteOnTheThirdUpdate) {
  for (const auto& [multiplier, updates] : {std::pair{1, 3}, std::pair{2, 2}}) {
    g_frameMultiplier = multiplier;
    window_ = std::make_unique<Vizu_MessageWindow>();
    Say(std::string(20, 'a'));
    Frame();  // opens
    EXPECT_EQ(window_->isOpen, 1);
    EXPECT_EQ(g_runState.windowOpen, 1);
    for (int i = 1; i <= updates; ++i) {
      EXPECT_FALSE(Complete()) << "multiplier " << multiplier << " update " << i;
      Frame();
    }
    EXPECT_TRUE(Complete()) << "multiplier " << multiplier;
    EXPECT_EQ(window_->keyWaitShown, 1);
    EXPECT_EQ(g_runState.messageValue, 1);  // system value 12
    Frame(true);
    EXPECT_EQ(window_->isOpen, 0);
    Frame();
    EXPECT_EQ(g_runState.messageValue, 0);
  }
}

TEST_F(MessageWindowTest, TextIsPlacedByDefaultOrBySystemValues) {
  Say("a");
  Frame();
  EXPECT_EQ(window_->textBlock.originX, 16);
  EXPECT_EQ(window_->textBlock.originY, 304);
  window_->Close();
  systemValues_[1] = 10;
  systemValues_[2] = 20;
  g_screenScale = 2;
  Say("a");
  Frame();
  EXPECT_EQ(window_->textBlock.originX, 20);
  EXPECT_EQ(window_->textBlock.originY, 40);
}

// A window closed by its complete text lets go of its placement in the
// same update, by a key or by an auto-close mark alike.
TEST_F(MessageWindowTest, AClosingUpdateAlsoEndsThePlacement) {
  for (const bool autoClose : {false, true}) {
    Say(autoClose ? "abc" + MakeToken(TOKEN_AUTO_CLOSE) : "abc");
    Frame();
    Frame();
    ASSERT_EQ(window_->isOpen, 1) << autoClose;
    EXPECT_EQ(window_->textPlaced, 1) << autoClose;
    Frame(!autoClose);
    EXPECT_EQ(window_->isOpen, 0) << autoClose;
    EXPECT_EQ(window_->textPlaced, 0) << autoClose;
    EXPECT_EQ(g_runState.windowOpen, 0) << autoClose;
  }
  // A close request still ends the update at once.
  Say("abc");
  Frame();
  g_runState.messageByte2 = 1;
  Frame();
  EXPECT_EQ(window_->isOpen, 0);
  EXPECT_EQ(window_->textPlaced, 1);
  Frame();
  EXPECT_EQ(window_->textPlaced, 0);
}

TEST_F(MessageWindowTest, AutoCloseClosesWhenComplete) {
  for (bool key : {false, true}) {
    Say("abc" + MakeToken(TOKEN_AUTO_CLOSE));
    Frame();
    Frame();  // reveals everything; the drawing pass meets the mark
    EXPECT_EQ(window_->textBlock.autoClose, 1);
    Frame(key);
    EXPECT_EQ(window_->isOpen, 0) << key;
    EXPECT_TRUE(g_runState.messageText.empty());
    EXPECT_EQ(host_.endedWaits.size(), 1u);  // the second close finds no owner
    host_.endedWaits.clear();
  }
}

TEST_F(MessageWindowTest, KeyWaitNeedsTwoPressesAndKeepsTheCursor) {
  Say("ab" + MakeToken(TOKEN_WAIT_KEY) + "cd");
  Frame();
  Frame();
  EXPECT_EQ(log_.Texts(), "a|b");
  Frame();
  EXPECT_EQ(window_->keyWaitShown, 1);
  Frame(true);  // resumes only
  EXPECT_EQ(window_->isOpen, 1);
  EXPECT_EQ(window_->keyWaitShown, 1);
  EXPECT_EQ(log_.Texts(), "a|b|c|d");
  Frame();
  EXPECT_TRUE(Complete());
  EXPECT_EQ(window_->isOpen, 1);
  Frame(true);
  EXPECT_EQ(window_->isOpen, 0);
}

TEST_F(MessageWindowTest, AttachedChoiceHidesTheCursorAndClosesAfterIt) {
  Say("abc");
  g_runState.windowState = 1;
  Frame();
  Frame();
  EXPECT_TRUE(Complete());
  EXPECT_EQ(window_->keyWaitShown, 0);
  Frame(true);  // keys belong to the choice
  EXPECT_EQ(window_->isOpen, 1);
  g_runState.windowState2 = 1;
  Frame();
  EXPECT_EQ(window_->isOpen, 0);
  EXPECT_EQ(g_runState.windowState, 0);
  EXPECT_EQ(g_runState.windowState2, 0);
}

TEST_F(MessageWindowTest, CloseRequestClosesWithoutAChoice) {
  Say("abc");
  Frame();
  g_runState.messageByte2 = 1;
  Frame();
  EXPECT_EQ(window_->isOpen, 0);
  EXPECT_EQ(g_runState.messageByte2, 0);
}

TEST_F(MessageWindowTest, OpenDelayByVersion) {
  systemValues_[10] = 3;
  g_runState.messageValue2 = 5;
  for (const auto& [version, delay] : {std::pair{314, 3}, std::pair{315, 5}}) {
    g_editorVersion = version;
    window_ = std::make_unique<Vizu_MessageWindow>();
    Say("abc");
    Frame();
    EXPECT_EQ(window_->openDelay, delay);
    for (int i = 0; i < delay; ++i) {
      EXPECT_TRUE(log_.draws.empty()) << version << " frame " << i;
      Frame();
    }
    Frame();
    EXPECT_FALSE(log_.draws.empty()) << version;
  }
}

TEST_F(MessageWindowTest, CloseEndsTheOwnersWaitAndClearsTheHandOver) {
  auto* owner = reinterpret_cast<Vizu_Interpreter*>(&host_);
  const auto slot = std::make_shared<Vizu_Interpreter* const>(owner);
  Say("abc");
  g_runState.messageOwner = InterpreterHandle(slot);
  Frame();
  window_->Close();
  ASSERT_EQ(host_.endedWaits.size(), 1u);
  EXPECT_EQ(host_.endedWaits[0], owner);
  EXPECT_EQ(g_runState.messageWait, -1);
  EXPECT_EQ(g_runState.messageOwner, nullptr);
  EXPECT_EQ(g_runState.windowOpen, 0);
  // An owner of another kind is not told.
  g_runState.messageWait = 0;
  window_->Close();
  EXPECT_EQ(host_.endedWaits.size(), 1u);
}

TEST_F(MessageWindowTest, PauseCursorCellsAndTheScaledSubImage) {
  SetPauseCursor("SystemFile/Pause.png", 4);
  host_.images["SystemFile/Pause.png"] = 7;
  log_.imageSizes[7] = {16, 32};
  window_->LoadWindowImage();
  EXPECT_EQ(window_->cursorImageLoaded, 1);
  EXPECT_EQ(window_->cursorFrameCount, 4);
  systemValues_[5] = 320;
  Say("a");
  Frame();
  Frame();
  ASSERT_EQ(window_->keyWaitShown, 1);
  log_.imageCalls.clear();
  window_->cursorAnimCounter = 11;  // frame 2
  window_->Draw();
  ASSERT_GE(log_.imageCalls.size(), 2u);
  EXPECT_EQ(log_.imageCalls[0], "blend 0 255");
  EXPECT_EQ(log_.imageCalls[1], "region 7 at 312,454 from 0,16 16x8");

  g_screenScale = 2;
  log_.imageCalls.clear();
  window_->Draw();
  ASSERT_GE(log_.imageCalls.size(), 4u);
  EXPECT_EQ(log_.imageCalls[1], "derive 7 0,16 16x8 -> 100");
  EXPECT_EQ(log_.imageCalls[3], "release 100");
  EXPECT_EQ(log_.imageSizes.size(), 1u);  // only the cursor itself is left

  window_.reset();
  EXPECT_TRUE(log_.imageSizes.empty());  // the destructor let the cursor go
}

// The cursor's file is the first item of the system graphics' first entry
// even when the type has no frame-count item; the count is then 1.
TEST_F(MessageWindowTest, PauseCursorOfATypeWithOnlyItsFileItem) {
  g_systemDb = Vizu_Database();
  g_systemDb.kind = DbKind::System;
  for (int32_t type = 0; type < 10; ++type) AddDatabaseType(g_systemDb, "Filler", {}, 1);
  AddDatabaseType(g_systemDb, "Graphics", {{"File", DB_KIND_TEXT, 0}}, 1);
  g_systemDb.SetString(10, 0, 0, "SystemFile/Pause.png");
  host_.images["SystemFile/Pause.png"] = 7;
  log_.imageSizes[7] = {16, 8};
  window_->LoadWindowImage();
  EXPECT_EQ(window_->pauseCursorImage, 7);
  EXPECT_EQ(window_->cursorImageLoaded, 1);
  EXPECT_EQ(window_->cursorFrameCount, 1);
}

TEST_F(MessageWindowTest, ZeroHeightCursorCellsDrawNothing) {
  SetPauseCursor("SystemFile/Pause.png", 40);
  host_.images["SystemFile/Pause.png"] = 7;
  log_.imageSizes[7] = {16, 32};
  window_->LoadWindowImage();
  Say("a");
  Frame();
  Frame();
  log_.imageCalls.clear();
  window_->Draw();
  for (const std::string& call : log_.imageCalls) EXPECT_EQ(call.rfind("blend", 0), 0u) << call;
}

}  // namespace
}  // namespace text_testing
