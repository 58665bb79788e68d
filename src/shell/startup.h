#pragma once
// Start-up, run once before the first pass through the restart point.
struct RunOptions;

enum class StartupResult { Started, Refused };

// Refused after a refusal of the game data, shown in a message box; a window
// that cannot open ends the program through Shutdown.
StartupResult StartUp(const RunOptions& options);
