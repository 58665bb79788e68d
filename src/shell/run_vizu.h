#pragma once
// The game's run: start-up once, then the restart point and the scene loop,
// and Shutdown at the end.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RunOptions {
  std::filesystem::path gameFolder;    // the program's folder in the game's eyes
  std::vector<std::string> tokens;     // the game's command-line tokens
  std::string programVersion = "0.0";  // "major.minor[.patch]"
  int64_t cycleLimit = 0;              // test runs: end after this many cycles (0: none)
  std::filesystem::path traceFile;     // the harness's map trace (empty: none)
};

// Start-up, then the restart point and the scene loop. -1 after a start-up
// error shown in a message box; 0 when the scene loop ended, or a termination
// signal ended the start (the caller then runs Shutdown). A failed start of the window ends through Shutdown.
int RunVizu(const RunOptions& options);

// The runtime version of "major.minor...": major x 100 + minor / 10.
int32_t RuntimeVersionOf(const std::string& version);

// What start-up takes from the tokens: at most 50 of at most 255 bytes; the
// first 40 are examined up to the first empty one.
struct CommandLineTokens {
  bool testPlay = false;
  std::string dataFolder;  // empty: the default
  bool useDebugWindow = false;
};
CommandLineTokens ReadCommandLineTokens(const std::vector<std::string>& tokens);
