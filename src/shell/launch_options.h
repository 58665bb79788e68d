#pragma once
// The command line of the vizu program:
//
//   vizu [GAME_FOLDER] [GAME TOKENS] [HARNESS OPTIONS]
//
// The game folder is the first argument that names an existing folder; an
// argument that looks like a path (it holds a separator or names a file) but
// is no folder is refused. Without one it is the program's own folder when
// that holds a game, else the current folder when that does; else there is
// none. The game's own tokens ("Test_Of_Main", "-f" DATA and anything else)
// are kept in order, as they were given, for the game to read. The harness
// options are for tests and benchmarks only and are taken out of the game's
// tokens.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr std::string_view kLaunchUsage =
    "usage: vizu [GAME_FOLDER] [GAME OPTIONS] [HARNESS OPTIONS]\n"
    "\n"
    "Plays a game made with the Tesk RPG Editor: GAME_FOLDER holds the game's Data\n"
    "folder or its .tesk archives. Without it, vizu plays the game beside the\n"
    "program, or else the one in the current folder.\n"
    "\n"
    "Game options, handed to the game as they are:\n"
    "  Test_Of_Main             test play: script errors are shown on the screen\n"
    "  -f DATA_FOLDER           the game data is in DATA_FOLDER, not in Data: relative\n"
    "                           to the game folder or absolute, loose or packed (its\n"
    "                           archives inside it, or DATA_FOLDER.tesk beside it);\n"
    "                           taken whole, however long; an empty name is refused\n"
    "  Use_Debug_Window         open the debug window beside the game's window\n"
    "                           (not in full-screen mode)\n"
    "\n"
    "Harness options, for tests and benchmarks:\n"
    "  --headless               no window: frames stay in memory, time is virtual;\n"
    "                           the program's boxes are printed on stderr\n"
    "  --frames N               stop after N frames (exit 1 when one of the program's\n"
    "                           boxes still waits then: the error box, a notice, a list)\n"
    "  --screenshot FRAME:FILE  write frame FRAME (1 is the first) to the PNG file FILE;\n"
    "                           headless only, may be given more than once\n"
    "  --tool-screenshot FRAME:FILE\n"
    "                           the same of the debug window, when it is open at FRAME\n"
    "  --input FILE             scripted input, headless only: one event a line,\n"
    "                           such as \"10 key press Z\" or \"30 mouse click left\"\n"
    "                           (see \"Scripted input\" in the README)\n"
    "  --audio-capture FILE.wav write the sound the game plays to a 16-bit stereo WAV file;\n"
    "                           headless only\n"
    "  --trace FILE             after every frame, a line of the map number, the display\n"
    "                           origin and where the player, followers and events stand\n"
    "                           (in a window too, written as each frame ends)\n"
    "  -h, --help               show this text\n"
    "  --version                show the program's version\n"
    "\n"
    "Files: the settings file Vizu.ini and the error log Vizu_ErrorLog.txt are\n"
    "written in the game folder. Packed games are read with the built-in keys of\n"
    "vizu-keys.conf, found beside this program, else in ../share/vizu from this\n"
    "program's folder, where the install puts it.\n"
    "\n"
    "Exit status: 0 when the game ended, 1 when it could not start or ended on an\n"
    "error (a damaged data file, no game found), 2 for a wrong command line,\n"
    "3 when it could not get the memory it needs where no work can be refused (its\n"
    "start, under a limit on its memory such as ulimit -v).\n"
    "\n"
    "Signals: Ctrl+C (SIGINT), SIGTERM and SIGHUP end the game in order, as closing\n"
    "its window does, a box that waits included; the program then ends by that\n"
    "signal. A second signal ends it at once. The limit on CPU time (ulimit -t)\n"
    "ends the game in order too: its warning, SIGXCPU, comes before the hard\n"
    "limit; the program says so and ends by that signal.\n";

struct ScreenshotRequest {
  int64_t frame = 0;  // 1 is the first frame presented
  std::filesystem::path file;
  bool operator==(const ScreenshotRequest&) const = default;
};

struct LaunchOptions {
  std::filesystem::path gameFolder;     // absolute; empty when no game was found
  std::vector<std::string> gameTokens;  // the game's own tokens, in order
  bool headless = false;
  int64_t frameLimit = 0;  // 0: until the window closes
  std::vector<ScreenshotRequest> screenshots;
  std::vector<ScreenshotRequest> toolScreenshots;  // of the tool window, by the game's frame
  std::filesystem::path inputScript;  // empty: none
  std::filesystem::path audioCapture;  // empty: none
  std::filesystem::path traceFile;     // empty: none
  bool showHelp = false;
  bool showVersion = false;
  // Words handed to the game that look mistyped (neither a folder nor a
  // game option, or an option in other letter case), one message each.
  std::vector<std::string> warnings;
};

// Where the program was started from; passed in so tests can choose.
struct LaunchEnvironment {
  std::filesystem::path programFolder;
  std::filesystem::path currentFolder;

  // This process: its executable's folder and the current folder.
  static LaunchEnvironment OfThisProcess(const char* argv0);
};

// Parses the arguments that follow the program name. False, with a message
// for the user in `error`, for a bad harness option.
bool ParseLaunchOptions(const std::vector<std::string>& arguments, const LaunchEnvironment& environment,
                        LaunchOptions& options, std::string& error);

// True when `folder` holds the game data named `dataFolder`, names matched
// without regard to case: an archive of that name with the archive extension
// (".tesk", or the one the game's list file names), or a folder of that name
// holding "BasicData/Vizu.dat" or archives; or a link at either name that
// leads out of the folder, which the start then refuses with its reason.
// Names are found as the game's are (a data folder the user named, with
// `dataFolderNamed`, is trusted wherever it lies).
bool HoldsGameData(const std::filesystem::path& folder, std::string_view dataFolder = "Data",
                   bool dataFolderNamed = false);

// What the user is told when no folder was given and neither the program's
// folder nor the current one holds a game.
std::string NoGameMessage(const LaunchEnvironment& environment);

}  // namespace shell
