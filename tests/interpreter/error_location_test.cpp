// The location of the running command and the call chain, in both languages.
#include "interpreter_fixture.h"

namespace interpreter_testing {
namespace {

// Every test here runs once per language: the parameter is set after the base SetUp, and english()
// picks the expected text from that same parameter.
class ErrorLocationTest : public InterpreterTest, public ::testing::WithParamInterface<CatalogLanguage> {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    SetSystemLanguage(GetParam());
  }
  bool english() const { return GetParam() == LANGUAGE_ENGLISH; }
};

// Map event 0 is an event like any other: only -1 means none.
TEST_P(ErrorLocationTest, AMapEventWithoutCaller) {
  for (const int32_t event : {5, 0}) {
    Vizu_Interpreter& run = Run(EventScript().Build(), event);
    run.line = 12;
    g_runState.currentInterpreter = &run;
    const std::string id = std::to_string(event);
    EXPECT_EQ(BuildErrorLocation(),
              english() ? "Process mark:[MapEv " + id + " Line 12] " : "処理地点:【マップEv " + id + " 行 12 】");
    // The chain text has no english() choice: one expected string serves both languages.
    EXPECT_EQ(BuildCallChainText(&run, true), "Ev" + id + "  line12");
  }
}

TEST_P(ErrorLocationTest, AChainOfCallsFromAMapEvent) {
  Vizu_Interpreter& top = Run(EventScript().Build(), 7);
  top.line = 6;  // past its call at line 5
  auto middle = std::make_unique<Vizu_Interpreter>();
  middle->Clear();
  middle->eventId = 7;
  middle->commonEventNumber = 2;
  middle->line = 9;
  middle->parent = &top;
  auto deepest = std::make_unique<Vizu_Interpreter>();
  deepest->Clear();
  deepest->eventId = 7;
  deepest->commonEventNumber = 30;
  deepest->line = 3;
  deepest->parent = middle.get();
  // The raw pointer is taken before the move below. Afterwards deepest is empty, but the object
  // stays at the same address, so failing and the parent links still hold.
  Vizu_Interpreter* failing = deepest.get();
  middle->children.push_back(std::move(deepest));
  top.children.push_back(std::move(middle));
  g_runState.currentInterpreter = failing;
  // A caller's line already stands past its call, so the chain shows one less: 9 gives line8 and 6
  // gives line5, while the failing run keeps its own 3. The nearest caller comes first here;
  // BuildCallChainText below puts the outermost first.
  const std::string chain = "       <=[ Ev7 Common2 line8 <- Ev7  line5 ]";
  EXPECT_EQ(BuildErrorLocation(), (english() ? "Process mark:[MapEv 7 CommonEv 30 Line 3] "
                                             : "処理地点:【マップEv 7 コモンEv 30 行 3 】") +
                                      chain);
  EXPECT_EQ(BuildCallChainText(failing, false), "Ev7  line5 -> \r\nEv7 Common2 line8 -> \r\nEv7 Common30 line3");
}

TEST_P(ErrorLocationTest, WithoutACurrentInterpreterThePublishedGlobalsServe) {
  g_runState.currentInterpreter = nullptr;
  g_runningMapEventId = -1;
  g_runningCommonEventId = 8;
  g_runningLine = 4;
  EXPECT_EQ(BuildErrorLocation(), english() ? "Process mark:[CommonEv 8 Line 4] " : "処理地点:【コモンEv 8 行 4 】");
  // Only the map event changes, from -1 to 0, and that alone brings the MapEv part back.
  g_runningMapEventId = 0;
  EXPECT_EQ(BuildErrorLocation(), english() ? "Process mark:[MapEv 0 CommonEv 8 Line 4] "
                                            : "処理地点:【マップEv 0 コモンEv 8 行 4 】");
}

TEST_P(ErrorLocationTest, AnInterpreterWithNeitherEventNorCommonEvent) {
  // With no ids given, both the Ev and Common parts drop out and the text starts with the space
  // before "line".
  Vizu_Interpreter& run = Run(EventScript().Build());
  run.line = 2;
  EXPECT_EQ(BuildCallChainText(&run, true), " line2");
  EXPECT_EQ(BuildCallChainText(nullptr, true), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, ErrorLocationTest, ::testing::Values(LANGUAGE_JAPANESE, LANGUAGE_ENGLISH));

}  // namespace
}  // namespace interpreter_testing
