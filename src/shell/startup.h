#pragma once
// Start-up, run once before the first pass through the restart point.
struct RunOptions;

enum class StartupResult { Started, Refused, EndedBySignal };

// Refused after a refusal of the game data, shown in a message box; a window
// that cannot open ends the program through Shutdown. EndedBySignal when a
// termination signal came before the start was done, or the window was
// asked to close from its first appearance on: it stops between its steps
// (the merge of downloaded data, the archive scan and preload, the fonts,
// the reading of the data), every file it wrote left whole.
StartupResult StartUp(const RunOptions& options);
