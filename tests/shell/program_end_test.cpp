// Every end of the program runs the one shutdown, once, and ends with an
// exit code that tells a failed run: the fatal load of a save, a data file a
// reader finds missing, and the writing of "Vizu.ini" only for a game that
// started.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/common_events_writer.h"
#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_system.h"
#include "data/event_command_codes.h"
#include "data/program_exit.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "game_run_fixture.h"
#include "shell/game_interpreter_seam.h"
#include "state/system_state.h"

namespace game_testing {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramEndTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    // As the program's main installs it.
    EndProgramThroughShutdown([](int code) { throw ProgramEnded{code}; });
  }

  // Start-up and a few frames, without the end of the run.
  void Start(int64_t cycles) {
    RunOptions options;
    options.gameFolder = game();
    options.programVersion = "3.25.0";
    options.cycleLimit = cycles;
    ASSERT_EQ(RunVizu(options), 0);
  }
};

// The fatal load of a save (one without a variable database) ends through
// EndProgram from below the shell, as every reader's end does: the shell's
// exit hook runs the shutdown, which writes "Vizu.ini" with the current
// FrameSkip and closes the window.
TEST_F(ProgramEndTest, AnEndFromBelowTheShellShutsDownInOrder) {
  Start(3);
  std::filesystem::remove(game() / "Vizu.ini");
  g_system.frameSkip = 2;
  int code = -100;
  try {
    EndProgram(EXIT_CODE_FAILED_RUN);
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, 1);
  const std::string ini = ReadText(game() / "Vizu.ini");
  EXPECT_NE(ini.find("Start=0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << "the shutdown writes the current FrameSkip: " << ini;
  EXPECT_FALSE(window().IsOpen());
}

TEST_F(ProgramEndTest, ShutdownStepsRunOnceWhateverEndsTheRun) {
  Start(3);
  int code = -100;
  try {
    Shutdown();
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, 0);
  // A second end (an end inside a reader during the shutdown's own unwinding,
  // the restart's fallback) finds the steps done: "Vizu.ini" is not written
  // again.
  std::filesystem::remove(game() / "Vizu.ini");
  EXPECT_THROW(EndProgram(0), ProgramEnded);
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu.ini"));
}

// A signal that lands before the game's own end command (or before a
// failed run's end) decides the exit status: the run ends by that signal.
TEST_F(ProgramEndTest, ASignalNotedBeforeTheGamesEndDecidesTheExitCode) {
  struct Case {
    int signal;
    int asked;
  };
  for (const Case& each :
       {Case{SIGTERM, 0}, Case{SIGINT, 0}, Case{SIGHUP, 0}, Case{SIGXCPU, 0}, Case{SIGTERM, EXIT_CODE_FAILED_RUN}}) {
    SCOPED_TRACE(each.signal);
    Start(3);
    platform::InstallTerminationHandlers();
    raise(each.signal);
    int code = -100;
    try {
      EndProgram(each.asked);  // the game's end command, as the program's services end it
    } catch (const ProgramEnded& ended) {
      code = ended.code;
    }
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGXCPU}) ::signal(number, SIG_DFL);
    platform::ForgetTerminationRequest();
    EXPECT_EQ(code, 128 + each.signal);
    PrepareShutdownForRun();
  }
}

// The game's own end command running after a signal, in the frame the
// signal came in (while a text picture is drawn, before the window's close
// is seen): the end command asks for a plain end, and the run still ends
// by the signal.
TEST_F(ProgramEndTest, TheGamesEndCommandAfterASignalEndsTheRunByTheSignal) {
  InstallProgramInterpreter();
  ASSERT_EQ(LoadCommonEventsFile((game() / "Data" / COMMON_EVENTS_FILE_NAME).string()), 1);
  std::vector<CommonEvent> events = g_commonEvents;
  CommonEvent ending;
  ending.number = static_cast<int32_t>(events.size());
  ending.name = "Ending";
  ending.trigger = COMMON_START_PARALLEL;
  EventScript script;
  SystemOperation(script, SYSTEM_CREATE_FOLDER, "BeforeSignal");
  PictureCommand text;
  text.display = PICTURE_DISPLAY_TEXT;
  text.text = "Wqjx%&@ {}|~";
  AddPictureCommand(script, text);
  SystemOperation(script, SYSTEM_CREATE_FOLDER, "AfterSignal");
  script.Command(CMD_END_VIZU);
  ending.commands = script.Build();
  events.push_back(std::move(ending));
  const std::vector<uint8_t> bytes = WriteCommonEventsFile(events, DataFileOptions{});
  folder().Write(std::string("Data/") + COMMON_EVENTS_FILE_NAME,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

  platform::InstallTerminationHandlers();
  // The signal comes while the picture's text is drawn, after the event's
  // first step and before its end command.
  platform::WatchSteps([this](platform::StoppableWork) {
    if (!platform::TerminationRequested() && std::filesystem::exists(game() / "BeforeSignal") &&
        !std::filesystem::exists(game() / "AfterSignal"))
      raise(SIGTERM);
  });
  StartNewGame();
  const int code = Run(DemoAt(600));
  platform::WatchSteps({});
  const bool signalled = platform::TerminationRequested();
  for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
  platform::ForgetTerminationRequest();
  ASSERT_TRUE(signalled) << "no text was drawn between the event's steps";
  EXPECT_TRUE(std::filesystem::exists(game() / "AfterSignal")) << "the event went on to its end command";
  EXPECT_EQ(runResult(), 0) << "the scene loop ended as the end command ends it";
  EXPECT_EQ(code, 128 + SIGTERM);
}

TEST_F(ProgramEndTest, MissingCommonEventsEndTheRunAsFailedWithTheReportLogged) {
  std::filesystem::remove(game() / "Data/BasicData/CommonEvent.dat");
  EXPECT_EQ(Run(5), 1);
  ASSERT_EQ(boxes().size(), 1u);
  const std::string log = ReadText(game() / "Vizu_ErrorLog.txt");
  EXPECT_NE(log.find(boxes()[0].text), std::string::npos) << "the box's text is in the log: " << log;
  EXPECT_TRUE(std::filesystem::exists(game() / "Vizu.ini"));
}

TEST_F(ProgramEndTest, MissingBasicSettingsAreReportedOnceAndTheRunFails) {
  std::filesystem::remove(game() / "Data/BasicData/Vizu.dat");
  EXPECT_EQ(Run(5), 1) << "the game plays on its defaults, and the start failed";
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find(g_vizuFolder + "Data/BasicData/Vizu.dat"), std::string::npos) << boxes()[0].text;
  EXPECT_NE(ReadText(game() / "Vizu_ErrorLog.txt").find("Data/BasicData/Vizu.dat"), std::string::npos);
}

TEST_F(ProgramEndTest, RefusedStartWritesNoSettingsFile) {
  std::filesystem::remove_all(game() / "Data");
  std::filesystem::remove(game() / "Vizu.ini");
  EXPECT_EQ(Run(5), 0) << "the fixture's end asks for 0; the program's main asks for 1";
  EXPECT_EQ(runResult(), -1);
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu.ini"));
}

}  // namespace
}  // namespace game_testing
