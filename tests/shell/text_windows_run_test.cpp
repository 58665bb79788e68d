// The message and choice windows in whole runs of the demo game: real
// start-up and frame loop, the headless kit, scripted keys and the frames as
// presented. The choices come from a common event of the game run by the
// interpreter; the messages are handed over by a seam around the game's
// interpreter seam, writing the run state as the message command does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builder/common_events_writer.h"
#include "builder/event_script.h"
#include "builder/event_script_screen.h"
#include "data/event_command_codes.h"
#include "demo_message_frame.h"
#include "demo_title.h"
#include "demo_title_menu.h"
#include "game_run_fixture.h"
#include "interpreter/vizu_interpreter.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/run_state.h"
#include "text/escape_expansion.h"

namespace {

using game_testing::GameEventsRunTest;

constexpr int32_t COMMON_SELF = 15'000'000;
constexpr int32_t SV_MESSAGE_SPEED = 9;
constexpr int32_t MESSAGE_OPEN_DELAY = 3;

// The game's interpreter seam, and after each update of the main interpreter
// the next scripted message once no window is open: the message text, no
// owner, the open delay captured, at message speed 30 (one unit a frame).
class MessageScriptSeam final : public InterpreterSeam {
 public:
  MessageScriptSeam(std::vector<std::string> messages, int64_t firstFrame, const platform::HeadlessWindow& window)
      : messages_(std::move(messages)), firstFrame_(firstFrame), window_(window) {}

  void RebuildVariables() override { game_->RebuildVariables(); }
  void SetDefaultSystemValues() override { game_->SetDefaultSystemValues(); }
  void PrepareCommonEvents() override { game_->PrepareCommonEvents(); }
  void ResetMainInterpreter(bool rebuildAutoStart) override { game_->ResetMainInterpreter(rebuildAutoStart); }
  void UpdateParallelCommonEvents() override { game_->UpdateParallelCommonEvents(); }
  void DrawKeyInputFields() override { game_->DrawKeyInputFields(); }
  void UpdateMainInterpreter() override {
    game_->UpdateMainInterpreter();
    Vizu_RunState& rs = g_runState;
    if (next_ >= messages_.size() || window_.PresentedFrames() < firstFrame_) return;
    if (!rs.messageText.empty() || rs.windowOpen != 0) return;
    g_variables.SetSystemValue(SV_MESSAGE_SPEED, 30);
    rs.messageText = ExpandEscapeCodes(messages_[next_++], -1, -1, 0);
    rs.messageValue2 = MESSAGE_OPEN_DELAY;
    rs.messageWait = -1;
    handedAt_.push_back(window_.PresentedFrames());
  }

  // The presented-frame count at each hand-over.
  static std::vector<int64_t> handedAt_;

 private:
  std::unique_ptr<InterpreterSeam> game_ = MakeGameInterpreterSeam();
  std::vector<std::string> messages_;
  size_t next_ = 0;
  int64_t firstFrame_;
  const platform::HeadlessWindow& window_;
};
std::vector<int64_t> MessageScriptSeam::handedAt_;

// The rows that differ between two frames: first and last, or {-1, -1}.
struct Rows {
  int first = -1, last = -1;
};
Rows DifferingRows(const platform::FrameBuffer& a, const platform::FrameBuffer& b) {
  Rows rows;
  for (int y = 0; y < std::min(a.height, b.height); ++y) {
    for (int x = 0; x < std::min(a.width, b.width); ++x) {
      if (a.pixels[static_cast<size_t>(y) * a.width + x] != b.pixels[static_cast<size_t>(y) * b.width + x]) {
        if (rows.first == -1) rows.first = y;
        rows.last = y;
        break;
      }
    }
  }
  return rows;
}

// The right-most column that differs between two frames within `rows`, or -1.
int LastDifferingColumn(const platform::FrameBuffer& a, const platform::FrameBuffer& b, Rows rows) {
  int last = -1;
  for (int y = std::max(0, rows.first); y <= rows.last && y < std::min(a.height, b.height); ++y)
    for (int x = 0; x < std::min(a.width, b.width); ++x)
      if (a.pixels[static_cast<size_t>(y) * a.width + x] != b.pixels[static_cast<size_t>(y) * b.width + x])
        last = std::max(last, x);
  return last;
}

class TextWindowsRun : public GameEventsRunTest {
 protected:
  void SetUp() override {
    GameEventsRunTest::SetUp();
    InstallFrameSteps(std::make_unique<game_testing::UndrawnMapSteps>());
    MessageScriptSeam::handedAt_.clear();
    QuietTitle();
  }
  // The demo's title fades and animates its pictures and holds the game in
  // its menu, and its message frame event shows a picture behind each
  // message; these runs compare frames that only the windows may change, so
  // the title shows nothing, its menu ends at once and no frame is drawn.
  void QuietTitle() {
    AddCommonEvent(CommonEvent());
    events_.pop_back();
    // The title still ends the black freeze a new game begins with.
    EventScript endFreeze;
    events_.at(DEMO_TITLE_EVENT).commands = RunTransition(endFreeze).Build();
    events_.at(DEMO_TITLE_MENU_EVENT).commands = EventScript().Build();
    events_.at(DEMO_MESSAGE_FRAME_EVENT).commands = EventScript().Build();
    const std::vector<uint8_t> bytes = WriteCommonEventsFile(events_, DataFileOptions{});
    folder().Write(std::string("Data/") + COMMON_EVENTS_FILE_NAME,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  void TearDown() override {
    GameEventsRunTest::TearDown();
  }
  void UseInput(const std::string& script) {
    platform::InputScript input;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, input, error)) << error;
    window().SetInputScript(std::move(input));
  }
  void UseMessages(std::vector<std::string> messages, int64_t firstFrame) {
    InstallInterpreterSeam(std::make_unique<MessageScriptSeam>(std::move(messages), firstFrame, window()));
  }
  // The demo's common events with `extra` added; its number.
  int32_t AddCommonEvent(CommonEvent extra) {
    if (events_.empty()) {
      EXPECT_EQ(LoadCommonEventsFile((game() / "Data" / COMMON_EVENTS_FILE_NAME).string()), 1);
      events_ = g_commonEvents;
    }
    extra.number = static_cast<int32_t>(events_.size());
    events_.push_back(std::move(extra));
    const std::vector<uint8_t> bytes = WriteCommonEventsFile(events_, DataFileOptions{});
    folder().Write(std::string("Data/") + COMMON_EVENTS_FILE_NAME,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return events_.back().number;
  }
  const platform::FrameBuffer& Frame(int64_t n) {
    const platform::FrameBuffer* kept = window().KeptFrame(n);
    EXPECT_NE(kept, nullptr) << "frame " << n << " was kept";
    static const platform::FrameBuffer none;
    return kept ? *kept : none;
  }

  std::vector<CommonEvent> events_;
};

TEST_F(TextWindowsRun, AMessageWaitsRevealsPausesForAKeyAndCloses) {
  constexpr int64_t kFirst = 20;
  // Two letters, a kanji, a key-wait, two letters; then a second message.
  UseMessages({"ab漢cd\\!ef", "Next"}, kFirst);
  // The key-wait is reached about ten frames after the hand-over, the text
  // is complete two frames after the first key, the second key closes it.
  UseInput("40 key press Z\n60 key press Z\n");
  for (int64_t n = kFirst - 1; n <= 80; ++n) window().KeepFrame(n);
  EXPECT_EQ(Run(90), 0);
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(MessageScriptSeam::handedAt_.size(), 2u) << "the second message followed the close";
  const int64_t handed = MessageScriptSeam::handedAt_[0];
  EXPECT_EQ(handed, kFirst);
  const int64_t opened = handed + 1;  // the frame presented after the hand-over's update

  // The frame that opens the window and the open delay after it draw
  // nothing: they look like the frame before the message.
  const int64_t first = opened + MESSAGE_OPEN_DELAY + 1;
  for (int64_t n = opened; n < first; ++n)
    EXPECT_EQ(DifferingRows(Frame(handed), Frame(n)).first, -1) << "frame " << n << " drew nothing";

  // Speed 30: a letter a frame, the kanji over two; each frame changes only
  // the text's line and reaches further right, until the key-wait.
  const Rows textRows = DifferingRows(Frame(handed), Frame(first + 5));
  ASSERT_NE(textRows.first, -1);
  EXPECT_LT(textRows.last - textRows.first, 40) << "one line of text";
  auto reach = [&](int64_t n) { return LastDifferingColumn(Frame(handed), Frame(n), textRows); };
  EXPECT_NE(reach(first), -1) << "a";
  EXPECT_GT(reach(first + 1), reach(first)) << "b";
  EXPECT_EQ(reach(first + 2), reach(first + 1)) << "the kanji takes two frames";
  EXPECT_GT(reach(first + 3), reach(first + 2)) << "the kanji";
  EXPECT_GT(reach(first + 4), reach(first + 3)) << "c";
  EXPECT_GT(reach(first + 5), reach(first + 4)) << "d";
  for (int64_t n = first; n <= first + 5; ++n) {
    const Rows rows = DifferingRows(Frame(n - 1), Frame(n));
    if (rows.first == -1) continue;  // the kanji's first frame
    EXPECT_GE(rows.first, textRows.first) << n;
    EXPECT_LE(rows.last, textRows.last) << n;
  }
  // Held at the key-wait: the text does not grow; the pause cursor shows below it.
  EXPECT_EQ(reach(39), reach(first + 5));
  EXPECT_GT(DifferingRows(Frame(first + 5), Frame(39)).first, textRows.last);
  // The key resumed the text: "ef" reaches further right.
  EXPECT_GT(reach(50), reach(39));
  // Complete: the pause cursor animates below the standing text.
  const Rows cursor = DifferingRows(Frame(45), Frame(50));
  EXPECT_GT(cursor.first, textRows.last);
  EXPECT_EQ(reach(57), reach(50));
  // The second key closed it; the seam went on with the next message.
  EXPECT_GT(MessageScriptSeam::handedAt_[1], 60);
  EXPECT_LE(MessageScriptSeam::handedAt_[1], 63);
}

TEST_F(TextWindowsRun, AChoiceMovedDownTwiceAndDecidedRunsItsBranch) {
  CommonEvent answer;
  answer.name = "Answer";
  answer.trigger = COMMON_START_CALLED;
  answer.commands = EventScript().Build();
  const int32_t answerNumber = AddCommonEvent(answer);
  CommonEvent asking;
  asking.name = "Asking";
  asking.trigger = COMMON_START_PARALLEL;
  EventScript script;
  script.Command(CMD_CHOICES, {3 | (1 + 2) << 4}, {"North", "South", "East"}).Branch();
  for (int32_t row = 0; row < 3; ++row) script.Case(row + 2).Call(500'000 + answerNumber, {100 * (row + 1)});
  script.BranchEnd().Loop().Wait(1000).LoopEnd();
  asking.commands = script.Build();
  AddCommonEvent(asking);
  UseInput("40 key press Down\n45 key press Down\n50 key press Z\n");
  EXPECT_EQ(Run(60), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  EXPECT_EQ(g_variables.GetNumber(COMMON_SELF + answerNumber * 100), 300) << "row 2's branch ran";
  EXPECT_TRUE(g_runState.choiceText.empty());
  EXPECT_EQ(g_runState.choiceCursor, -1);
}

}  // namespace
