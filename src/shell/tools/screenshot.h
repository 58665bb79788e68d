#pragma once
// The screenshot key: the game screen written as a PNG file into the game
// folder under a name made of the local time, then a notice over the screen
// that waits for a key or a click.
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// "ScreenShot_2026_1214_05_30_07.png" for the local time `time` (the month
// and day joined).
std::string ScreenshotFileName(const std::tm& time);

// The local time the file names use; tests put a fixed one in place.
using LocalTimeSource = std::function<std::tm()>;
void SetScreenshotClock(LocalTimeSource clock);  // an empty source: the system's local time

// Writes the kit's screen (g_screenWidth x g_screenHeight) to `name` in
// `folder`, never replacing a file: when the name is taken, "_2", "_3" and
// so on go before ".png". The path written, or nullopt when it failed.
std::optional<std::filesystem::path> SaveScreenshot(const std::filesystem::path& folder, const std::string& name);

// The whole screenshot step: caption, file, notice and its wait. An F11 or
// F12 held in the wait is recorded for the end of the frame and ends it.
void TakeScreenshot();
