// The choice window frame by frame with scripted keys and mouse: opening,
// the preset row, moving past empty rows, decision, cancel, the extra keys
// and the close request with the branch each hands over, the cursor's blink,
// the fade and open delay, an attached choice, the frame's and cursor's
// rectangles by version and tile size, and the images it loads and lets go.
#include <memory>
#include <set>

#include "builder/database_writer.h"
#include "data/basic_settings.h"
#include "data/database.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "text/choice_window.h"
#include "text_render_fixture.h"

namespace text_testing {
namespace {

constexpr int32_t DECIDE_SOUND = 11, MOVE_SOUND = 12, CANCEL_SOUND = 13;

// What the player does in one frame.
struct Keys {
  int32_t digit = 0;  // direction newly pressed: 8 up, 2 down, 4 left, 6 right
  bool decide = false, cancel = false;
  bool leftClick = false, rightClick = false;
};
constexpr Keys UP{8}, DOWN{2}, LEFT{4}, RIGHT{6}, DECIDE{0, true}, CANCEL{0, false, true};

class ChoiceWindowTest : public TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    systemValues_[3] = -1;
    systemValues_[4] = -1;
    systemValues_[14] = 1;
    systemValues_[17] = DECIDE_SOUND;
    systemValues_[18] = MOVE_SOUND;
    systemValues_[19] = CANCEL_SOUND;
    g_input = Vizu_Input();
  }
  void TearDown() override {
    window_.reset();
    g_input = Vizu_Input();
    TextRenderTest::TearDown();
  }
  // One frame: the update with `keys`, then the drawing.
  void Frame(const Keys& keys = {}) {
    g_input.dirPressedDigit = keys.digit;
    g_input.buttonEffPressed[0] = keys.decide ? 1 : 0;
    g_input.buttonEffPressed[1] = keys.cancel ? 1 : 0;
    g_input.mousePressed[0] = keys.leftClick ? 1 : 0;
    g_input.mousePressed[1] = keys.rightClick ? 1 : 0;
    window_->Update();
    log_.draws.clear();
    log_.imageCalls.clear();
    window_->Draw();
  }
  // The choices command's hand-over: `rows` rows, owned at branch slot 5.
  void Offer(const std::vector<std::string>& rows, int32_t cancelRow = -1, int32_t options = 0) {
    g_runState.choiceText.clear();
    for (const std::string& row : rows) g_runState.choiceText += row + "\n";
    g_runState.choiceRowCount = static_cast<int32_t>(rows.size());
    g_runState.choiceSetting = cancelRow;
    g_runState.choiceFlags = options;
    g_runState.choiceWait = 5;
    g_runState.choiceOwner = InterpreterHandle(ownerSlot_);
  }
  // Opens and lets the open delay run out: the window takes input from the next frame.
  void OpenAndSettle() {
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(window_->isOpen, 1);
    ASSERT_EQ(window_->openDelay, 0);
  }
  // The branch handed over, or -1 when none was.
  int32_t Branch() const { return host_.endedChoices.empty() ? -1 : host_.endedChoices.back().branch; }

  std::unique_ptr<Vizu_ChoiceWindow> window_ = std::make_unique<Vizu_ChoiceWindow>();
  Vizu_Interpreter* owner_ = reinterpret_cast<Vizu_Interpreter*>(&host_);
  std::shared_ptr<Vizu_Interpreter* const> ownerSlot_ = std::make_shared<Vizu_Interpreter* const>(owner_);
};

TEST_F(ChoiceWindowTest, MovingSkipsEmptyRowsAndWraps) {
  struct Case {
    int32_t start;
    Keys key;
    int32_t expected;
  };
  for (const Case& c : {Case{0, DOWN, 2}, Case{2, DOWN, 0}, Case{0, UP, 2}, Case{2, UP, 0}}) {
    window_ = std::make_unique<Vizu_ChoiceWindow>();
    host_.sounds.clear();
    systemValues_[7] = c.start;
    Offer({"yes", "", "no"});
    OpenAndSettle();
    ASSERT_EQ(window_->selectedRow, c.start);
    Frame(c.key);
    EXPECT_EQ(window_->selectedRow, c.expected) << "from " << c.start << " key " << c.key.digit;
    EXPECT_EQ(g_runState.choiceCursor, c.expected);  // system value 20
    EXPECT_EQ(host_.sounds, std::vector<int32_t>{MOVE_SOUND});
  }
}

TEST_F(ChoiceWindowTest, RowsPastTheRecordedLinesAreEmpty) {
  // Four rows handed over, two laid out: the cursor never lands on rows 2 and 3.
  Offer({"a", "b", "", ""});
  OpenAndSettle();
  Frame(DOWN);
  EXPECT_EQ(window_->selectedRow, 1);
  Frame(DOWN);
  EXPECT_EQ(window_->selectedRow, 0);
  Frame(UP);
  EXPECT_EQ(window_->selectedRow, 1);
  ChoiceRect rect;
  EXPECT_FALSE(window_->RowRect(3, rect));
  EXPECT_FALSE(window_->RowRect(-1, rect));

  // A row count of 0 moves nothing.
  g_runState.choiceRowCount = 0;
  Frame(DOWN);
  Frame(UP);
  EXPECT_EQ(window_->selectedRow, 1);
}

TEST_F(ChoiceWindowTest, ThePresetRowIsLimitedAndConsumed) {
  // Three rows: a preset at the row count or past it starts on the last row.
  for (const auto& [preset, row] : {std::pair{5, 2}, std::pair{-3, 0}, std::pair{1, 1}, std::pair{2, 2},
                                    std::pair{3, 2}, std::pair{4, 2}, std::pair{0, 0}, std::pair{-1, 0}}) {
    window_ = std::make_unique<Vizu_ChoiceWindow>();
    systemValues_[7] = preset;
    Offer({"a", "b", "c"});
    Frame();
    EXPECT_EQ(window_->selectedRow, row) << preset;
    EXPECT_EQ(systemValues_[7], 0) << preset;
  }
  // A preset on an empty row opens on the next row below that has text.
  window_ = std::make_unique<Vizu_ChoiceWindow>();
  systemValues_[7] = 1;
  Offer({"a", "", "c"});
  Frame();
  EXPECT_EQ(window_->selectedRow, 2);
}

TEST_F(ChoiceWindowTest, EachWayOfClosingHandsOverItsBranch) {
  struct Case {
    const char* what;
    int32_t cancelRow, options;
    Keys key;
    bool closeRequest;
    int32_t branch;  // -1: the window stays open
    int32_t sound;
  };
  const Case cases[] = {
      {"decision on row 1", -1, 0, DECIDE, false, 3, DECIDE_SOUND},
      {"cancel without a cancel row", -1, 0, CANCEL, false, -1, 0},
      {"cancel to row 1", 1, 0, CANCEL, false, 3, CANCEL_SOUND},
      {"left key with bit 0", -1, 1, LEFT, false, 100, CANCEL_SOUND},
      {"right key with bit 1", -1, 2, RIGHT, false, 101, CANCEL_SOUND},
      {"left key without bit 0", -1, 2, LEFT, false, -1, 0},
      {"right key without bit 1", -1, 1, RIGHT, false, -1, 0},
      {"close request with bit 2", -1, 4, {}, true, 102, 0},
      {"close request without bit 2", -1, 0, {}, true, 3, 0},
  };
  for (const Case& c : cases) {
    window_ = std::make_unique<Vizu_ChoiceWindow>();
    host_.endedChoices.clear();
    host_.sounds.clear();
    systemValues_[7] = 1;
    Offer({"a", "b", "c"}, c.cancelRow, c.options);
    OpenAndSettle();
    g_runState.choiceByte = c.closeRequest ? 1 : 0;
    Frame(c.key);
    EXPECT_EQ(Branch(), c.branch) << c.what;
    EXPECT_EQ(window_->isOpen, c.branch == -1 ? 1 : 0) << c.what;
    EXPECT_EQ(host_.sounds, c.sound == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.sound}) << c.what;
    if (c.branch != -1) {
      EXPECT_EQ(host_.endedChoices.back().owner, owner_) << c.what;
      EXPECT_EQ(host_.endedChoices.back().slot, 5) << c.what;
    }
  }
}

TEST_F(ChoiceWindowTest, CloseEmptiesTheHandOverAndTellsTheOwnerOnce) {
  Offer({"a", "b"});
  OpenAndSettle();
  g_runState.messageByte2 = 1;
  Frame(DECIDE);
  const Vizu_RunState& rs = g_runState;
  EXPECT_TRUE(rs.choiceText.empty());
  EXPECT_EQ(rs.choiceWait, -1);
  EXPECT_EQ(rs.choiceOwner, nullptr);
  EXPECT_EQ(rs.windowOpen, 0);
  EXPECT_EQ(rs.messageByte2, 0);
  EXPECT_EQ(rs.windowState2, 0);
  EXPECT_EQ(window_->isVisible, 0);
  window_->Close();  // the frame loop closing again tells nobody
  EXPECT_EQ(host_.endedChoices.size(), 1u);
  // The next update shows no row.
  Frame();
  EXPECT_EQ(rs.choiceCursor, -1);
  EXPECT_TRUE(log_.draws.empty());
}

TEST_F(ChoiceWindowTest, DecisionAndCancelInOneFrameHandOverOnlyTheFirst) {
  Offer({"a", "b"}, 1);
  OpenAndSettle();
  Frame({0, true, true});
  ASSERT_EQ(host_.endedChoices.size(), 1u);
  EXPECT_EQ(Branch(), 2);
  EXPECT_EQ(host_.sounds, (std::vector<int32_t>{DECIDE_SOUND, CANCEL_SOUND}));
}

TEST_F(ChoiceWindowTest, RowsWithoutLinesCancelAtOnce) {
  Offer({"", ""}, 1);
  Frame();
  EXPECT_EQ(window_->isOpen, 0);
  EXPECT_EQ(Branch(), 3);
  EXPECT_EQ(g_runState.choiceCursor, 1);
}

TEST_F(ChoiceWindowTest, TheCursorBlinks) {
  std::vector<int32_t> phases;
  int32_t darkest = 255, brightest = 0;
  for (int i = 0; i < 140; ++i) {
    window_->Update();
    phases.push_back(window_->blinkPhase);
    darkest = std::min(darkest, window_->cursorBrightness);
    brightest = std::max(brightest, window_->cursorBrightness);
  }
  EXPECT_EQ(phases[0], 3);
  EXPECT_EQ(phases[45], 138);
  EXPECT_EQ(phases[46], 1);
  EXPECT_EQ(darkest, 185);
  EXPECT_EQ(brightest, 255);
  EXPECT_EQ(std::set<int32_t>(phases.begin(), phases.end()).size(), 140u);
}

TEST_F(ChoiceWindowTest, TheOpenDelayRunsThreeTimesAsFastAtFullOpacity) {
  for (const auto& [alpha, updates] : {std::pair{255, 3}, std::pair{254, 9}}) {
    window_ = std::make_unique<Vizu_ChoiceWindow>();
    window_->alpha = alpha;
    window_->openDelay = 9;
    int n = 0;
    while (window_->openDelay > 0 && n < 20) {
      window_->Update();
      ++n;
    }
    EXPECT_EQ(n, updates) << alpha;
  }
}

TEST_F(ChoiceWindowTest, NothingIsDrawnDuringTheOpenDelay) {
  Offer({"a", "b"});
  for (int frame = 0; frame < 4; ++frame) {
    Frame();
    EXPECT_TRUE(log_.draws.empty()) << frame;
  }
  Frame();
  EXPECT_EQ(log_.Texts(), "a|b");
}

class ChoiceGraphicsTest : public ChoiceWindowTest {
 protected:
  void SetUp() override {
    ChoiceWindowTest::SetUp();
    SetChoiceGraphics("SystemFile/Frame.png", "SystemFile/Cursor.png", 2);
    host_.images["SystemFile/Frame.png"] = 7;
    host_.images["SystemFile/Cursor.png"] = 8;
    log_.imageSizes[7] = {24, 24};
    log_.imageSizes[8] = {12, 24};
    window_->LoadCursorImage();
  }
  // The cells (as image handles) stretched in the last drawing.
  std::vector<std::string> Stretches() const {
    std::vector<std::string> found;
    for (const std::string& call : log_.imageCalls)
      if (call.rfind("stretch", 0) == 0) found.push_back(call);
    return found;
  }
};

TEST_F(ChoiceGraphicsTest, LoadingCutsNineCellsAFrame) {
  EXPECT_EQ(window_->frameImageLoaded, 1);
  EXPECT_EQ(window_->cursorImageLoaded, 1);
  EXPECT_EQ(window_->frameCells.size(), 10u);
  EXPECT_EQ(window_->cursorCells.size(), 19u);
  EXPECT_EQ(window_->cursorImage, 8);
  EXPECT_EQ(window_->frameCellWidth, 8);
  EXPECT_EQ(window_->frameCellHeight, 8);
  EXPECT_EQ(window_->cursorCellWidth, 4);
  EXPECT_EQ(window_->cursorCellHeight, 4);
  EXPECT_TRUE(reports_.empty());

  // Each handle goes exactly once: no image is left and none released twice.
  window_->ReleaseGraphics();
  std::multiset<std::string> releases;
  for (const std::string& call : log_.imageCalls)
    if (call.rfind("release", 0) == 0) releases.insert(call);
  EXPECT_EQ(releases.size(), 29u);
  EXPECT_EQ(std::set<std::string>(releases.begin(), releases.end()).size(), 29u);
  EXPECT_TRUE(log_.imageSizes.empty());
  EXPECT_EQ(window_->cursorImageLoaded, 0);
}

TEST_F(ChoiceGraphicsTest, AMissingFileLoadsNothing) {
  host_.images.erase("SystemFile/Frame.png");
  window_->LoadCursorImage();
  EXPECT_EQ(window_->frameImageLoaded, 0);
  EXPECT_EQ(window_->frameCellWidth, 0);
  EXPECT_EQ(window_->frameCellHeight, 0);
  EXPECT_EQ(window_->cursorImageLoaded, 1);
}

TEST_F(ChoiceGraphicsTest, ATypeWithoutTheCursorItemsLoadsNothingAndSaysNothing) {
  g_systemDb = Vizu_Database();
  g_systemDb.kind = DbKind::System;
  for (int32_t type = 0; type < 10; ++type) AddDatabaseType(g_systemDb, "Filler", {}, 1);
  AddDatabaseType(g_systemDb, "Windows", {{"Text", DB_KIND_TEXT, 0}}, 3);
  window_->LoadCursorImage();
  EXPECT_EQ(window_->frameImageLoaded, 0);
  EXPECT_EQ(window_->cursorImageLoaded, 0);
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(window_->frameCells.empty());
  EXPECT_TRUE(window_->cursorCells.empty());
}

TEST_F(ChoiceGraphicsTest, CellsOfNoHeightAreReportedAndNotDrawn) {
  SetChoiceGraphics("SystemFile/Frame.png", "SystemFile/Cursor.png", 9);  // 27 cell rows in 24 pixels
  window_->LoadCursorImage();
  EXPECT_EQ(window_->cursorCellHeight, 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("Type 10"), std::string::npos) << reports_[0];
  systemValues_[14] = 0;
  Offer({"a"});
  OpenAndSettle();
  for (const std::string& call : Stretches()) EXPECT_EQ(call.find("stretch 8 "), std::string::npos) << call;
  EXPECT_TRUE(Stretches().empty());
}

TEST_F(ChoiceGraphicsTest, TheCursorFrameStaysInsideTheCellsAfterAReload) {
  systemValues_[14] = 0;
  Offer({"a"});
  OpenAndSettle();
  window_->cursorAnimCounter = 8;  // frame 1 of 2 after this update
  Frame();
  // Frame 1 draws cells 10..18; the first of them is derived after the frame's
  // nine cells and the cursor's first nine (handles 100 + 9 + 9).
  ASSERT_EQ(Stretches().size(), 9u);
  EXPECT_EQ(Stretches()[0].rfind("stretch 118 ", 0), 0u) << Stretches()[0];

  // Fewer frames without the counter going back: the last frame is drawn.
  SetChoiceGraphics("SystemFile/Frame.png", "SystemFile/Cursor.png", 1);
  log_.imageSizes[7] = {24, 24};
  log_.imageSizes[8] = {12, 24};
  window_->LoadCursorImage();
  window_->cursorAnimCounter = 8;
  window_->Draw();
  ASSERT_EQ(Stretches().size(), 9u);
}

TEST_F(ChoiceGraphicsTest, FadeInSettingDecidesTheFrame) {
  // 14 = 0: the frame never shows, the cursor and the rows do from the start.
  systemValues_[14] = 0;
  Offer({"a", "b"});
  OpenAndSettle();
  for (int i = 0; i < 6; ++i) {
    Frame();
    EXPECT_EQ(window_->alpha, 0);
    ASSERT_EQ(Stretches().size(), 9u) << i;  // the cursor's only
    EXPECT_EQ(log_.Texts(), "a|b");
  }
  window_->Close();

  // 14 = 1: the frame fades in by 64 a frame; the cursor waits for full opacity.
  systemValues_[14] = 1;
  Offer({"a", "b"});
  Frame();
  std::vector<int32_t> alphas;
  std::vector<size_t> cells;
  for (int i = 0; i < 6; ++i) {
    Frame();
    alphas.push_back(window_->alpha);
    cells.push_back(Stretches().size());
  }
  EXPECT_EQ(alphas, (std::vector<int32_t>{0, 0, 0, 0, 64, 128}));  // four frames of open delay
  EXPECT_EQ(cells, (std::vector<size_t>{0, 0, 0, 0, 9, 9}));
  Frame();
  Frame();
  EXPECT_EQ(window_->alpha, 255);
  EXPECT_EQ(Stretches().size(), 18u);
  EXPECT_EQ(log_.imageCalls[0], "blend 0 255");
}

TEST_F(ChoiceGraphicsTest, TheCursorBlendsByItsSettingAndBrightness) {
  systemValues_[14] = 0;
  Offer({"a", "b"});
  OpenAndSettle();
  for (int32_t kind = 0; kind < 4; ++kind) {
    systemValues_[22] = kind;
    Frame();
    const std::string expected = "blend " + std::to_string(kind + 1) + " " + std::to_string(window_->cursorBrightness);
    EXPECT_EQ(log_.imageCalls[0], expected);
  }
}

// The frame and the cursor on row 1 for a window at (100, 50) with rows 80 x 60
// and row 1 at top 30, 20 high; system values 26 = 8 and 27 = 6.
TEST_F(ChoiceWindowTest, FrameAndCursorRectanglesByVersionAndTileSize) {
  struct Case {
    int32_t version, tile;
    ChoiceRect frame, cursor;
  };
  const Case cases[] = {
      {227, 16, {99, 50, 172, 100}, {106, 87, 165, 109}},  {227, 32, {100, 50, 183, 112}, {110, 92, 171, 115}},
      {227, 40, {100, 50, 193, 112}, {116, 96, 177, 119}}, {227, 48, {100, 50, 196, 122}, {115, 99, 182, 122}},
      {228, 16, {99, 50, 172, 100}, {106, 87, 165, 109}},  {228, 32, {100, 50, 183, 112}, {110, 92, 171, 115}},
      {228, 40, {100, 50, 193, 118}, {116, 96, 177, 119}}, {228, 48, {100, 50, 196, 122}, {115, 99, 182, 122}},
      {230, 16, {92, 50, 188, 122}, {96, 83, 184, 109}},   {230, 32, {92, 50, 188, 122}, {96, 83, 184, 109}},
      {230, 40, {92, 50, 188, 122}, {96, 83, 184, 109}},   {230, 48, {92, 50, 188, 122}, {96, 83, 184, 109}},
  };
  systemValues_[26] = 8;
  systemValues_[27] = 6;
  for (const Case& c : cases) {
    g_editorVersion = c.version;
    g_tileSize = c.tile;
    Vizu_ChoiceWindow& w = *window_;
    w.windowX = 100;
    w.windowY = 50;
    w.contentWidth = 80;
    w.contentHeight = 60;
    w.textBlock.lineTops = {0, 30};
    w.textBlock.lineHeights = {20, 20};
    ChoiceRect cursor;
    EXPECT_EQ(w.FrameRect(), c.frame) << c.version << " " << c.tile;
    ASSERT_TRUE(w.RowRect(1, cursor));
    EXPECT_EQ(cursor, c.cursor) << c.version << " " << c.tile;
  }
}

TEST_F(ChoiceWindowTest, TheMouseChoosesInsideTheCursorRectangle) {
  systemValues_[73] = 1;
  g_editorVersion = 230;
  Offer({"a", "b", "c"}, 0);
  OpenAndSettle();
  ChoiceRect row2;
  ASSERT_TRUE(window_->RowRect(2, row2));
  // On the edge: not inside, nothing changes.
  g_input.mouseX = row2.left;
  g_input.mouseY = (row2.top + row2.bottom) / 2;
  Frame();
  EXPECT_EQ(window_->selectedRow, 0);
  g_input.mouseX = row2.left + 1;
  Frame();
  EXPECT_EQ(window_->selectedRow, 2);
  EXPECT_EQ(g_runState.choiceCursor, 2);
  Frame({0, false, false, true});
  EXPECT_EQ(Branch(), 4);
  EXPECT_EQ(host_.sounds, std::vector<int32_t>{DECIDE_SOUND});

  // A right click cancels; without mouse input for windows the mouse does nothing.
  host_.sounds.clear();
  window_ = std::make_unique<Vizu_ChoiceWindow>();
  Offer({"a", "b", "c"}, 0);
  OpenAndSettle();
  Frame({0, false, false, false, true});
  EXPECT_EQ(Branch(), 2);
  EXPECT_EQ(host_.sounds, std::vector<int32_t>{CANCEL_SOUND});
  systemValues_[73] = 0;
  Offer({"a", "b", "c"}, 0);
  OpenAndSettle();
  Frame({0, false, false, true});
  EXPECT_EQ(window_->isOpen, 1);
}

TEST_F(ChoiceWindowTest, PlacementByVersion) {
  Offer({"abcd"});
  g_editorVersion = 230;
  g_tileSize = 16;
  systemValues_[27] = 6;
  Frame();
  const int32_t width = window_->contentWidth, height = window_->contentHeight;
  EXPECT_EQ(width, 40);
  EXPECT_EQ(window_->windowX, 16 * 10 - width / 2);
  EXPECT_EQ(window_->windowY, 170 - height / 2);
  EXPECT_EQ(window_->textBlock.originX, window_->windowX);
  EXPECT_EQ(window_->textBlock.originY, 6 + window_->windowY);
  window_ = std::make_unique<Vizu_ChoiceWindow>();

  // Before 230: 26 more each way and the text inset.
  g_editorVersion = 229;
  Offer({"abcd"});
  Frame();
  EXPECT_EQ(window_->contentWidth, width + 26);
  EXPECT_EQ(window_->contentHeight, height + 26);
  window_ = std::make_unique<Vizu_ChoiceWindow>();

  // Given positions at screen scale 2: the centre and top in game pixels.
  g_screenScale = 2;
  systemValues_[3] = 200;
  systemValues_[4] = 40;
  Offer({"abcd"});
  Frame();
  EXPECT_EQ(window_->windowX, 200 - window_->contentWidth / 2);
  EXPECT_EQ(window_->windowY, 40);
  const int32_t inset = 16 * 4 / 10 + 2;
  EXPECT_EQ(window_->textBlock.originX, (inset + window_->windowX) * 2);
  EXPECT_EQ(window_->textBlock.originY, (inset + 40) * 2);
}

TEST_F(ChoiceWindowTest, AnAttachedChoiceWaitsForItsMessage) {
  systemValues_[10] = 2;
  Offer({"a", "b"});
  g_runState.windowState = 1;  // attached; the message is still appearing
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_EQ(window_->isOpen, 0);
    EXPECT_EQ(g_runState.choiceCursor, -1);
  }
  g_runState.messageByte = 1;  // the message is fully shown
  Frame();
  EXPECT_EQ(window_->isOpen, 1);
  EXPECT_EQ(window_->openDelay, 2);  // system value 10 with a message
  Frame();
  Frame();
  Frame(DOWN);
  EXPECT_EQ(g_runState.choiceCursor, 1);
  Frame(DECIDE);
  EXPECT_EQ(Branch(), 3);
  EXPECT_EQ(g_runState.windowState2, 1);  // the message closes in its next update
}

TEST_F(ChoiceWindowTest, APlainChoiceWaitsWhileAMessageStandsComplete) {
  Offer({"a"});
  g_runState.messageByte = 1;
  Frame();
  EXPECT_EQ(window_->isOpen, 0);
  g_runState.messageByte = 0;
  Frame();
  EXPECT_EQ(window_->isOpen, 1);
}

}  // namespace
}  // namespace text_testing
