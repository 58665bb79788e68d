#pragma once
// Start-up state the data readers depend on. Start-up sets both; they stay
// as they are for the rest of the run.
#include <cstdint>
#include <string>

// Where the readers find the data: g_dataFolder below g_vizuFolder, or
// g_dataFolder itself when it is absolute (DataPathOf).
extern std::string g_dataPath;

// The runtime's own version as major x 100 + minor (0 until start-up reads
// it); data edited with a newer version is warned about.
extern int32_t g_runtimeVersion;
