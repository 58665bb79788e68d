#pragma once
// The command line of the vizu program:
//
//   vizu [GAME_FOLDER] [GAME TOKENS] [HARNESS OPTIONS]
//
// The game folder is the first argument that names an existing folder.
// Without one it is the program's own folder when that holds the game data,
// else the current folder. The game's own tokens ("Test_Of_Main", "-f" DATA,
// "Use_Debug_Window" and anything else) are kept in order, as they were
// given, for the game to read. The harness options are for tests and
// benchmarks only and are taken out of the game's tokens.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr std::string_view kLaunchUsage =
    "usage: vizu [GAME_FOLDER] [GAME OPTIONS] [HARNESS OPTIONS]\n"
    "\n"
    "Game options, handed to the game as they are:\n"
    "  Test_Of_Main             test play\n"
    "  -f DATA_FOLDER           the game data is in DATA_FOLDER, not in Data\n"
    "  Use_Debug_Window         open the debug window in a test play\n"
    "\n"
    "Harness options, for tests and benchmarks:\n"
    "  --headless               no window: frames stay in memory, time is virtual\n"
    "  --frames N               stop after N frames\n"
    "  --screenshot FRAME:FILE  write frame FRAME (1 is the first) to the PNG file FILE;\n"
    "                           headless only, may be given more than once\n"
    "  --input FILE             scripted input (the line format is in\n"
    "                           platform/backend/headless/input_script.h); headless only\n"
    "  --audio-capture FILE.wav write the sound the game plays to a 16-bit stereo WAV file;\n"
    "                           headless only\n"
    "  --help                   show this text\n";

struct ScreenshotRequest {
  int64_t frame = 0;  // 1 is the first frame presented
  std::filesystem::path file;
  bool operator==(const ScreenshotRequest&) const = default;
};

struct LaunchOptions {
  std::filesystem::path gameFolder;     // absolute
  std::vector<std::string> gameTokens;  // the game's own tokens, in order
  bool headless = false;
  int64_t frameLimit = 0;  // 0: until the window closes
  std::vector<ScreenshotRequest> screenshots;
  std::filesystem::path inputScript;  // empty: none
  std::filesystem::path audioCapture;  // empty: none
  bool showHelp = false;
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

// True when `folder` holds the game data named `dataFolder`: a folder of that
// name or an archive of that name with ".tesk", either matched without
// regard to case.
bool HoldsGameData(const std::filesystem::path& folder, std::string_view dataFolder = "Data");

}  // namespace shell
