// A small program for the window-level checks under a virtual X server: it
// opens the game window through the kit with the SDL backend, shows four
// coloured quadrants every frame and reports on standard output, one line
// each, what the checks wait for:
//   "ready"                      the window is open and shows its first frame
//   "key <scan code>"            a key went down, as the kit's input record saw it
//   "mode fullscreen|windowed"   F4 switched the window mode
//   "size <width> <height>"      the client size after the window was resized
//   "closed"                     the window was closed, or a termination signal
//                                came; the program ends with 0
// With --clipboard it opens no window: it prints "clipboard <text>" with the
// desktop's clipboard text (another program's copy) and ends.
// With --seconds N it gives up after N seconds (exit 3), so a check that
// goes wrong never leaves it running.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/input/scan_codes.h"
#include "platform/kit.h"
#include "platform/system/termination_signals.h"

namespace {

constexpr int kGameWidth = 320, kGameHeight = 240;

platform::FrameBuffer Quadrants() {
  platform::FrameBuffer frame(kGameWidth, kGameHeight);
  for (int y = 0; y < kGameHeight; ++y) {
    for (int x = 0; x < kGameWidth; ++x) {
      const bool right = x >= kGameWidth / 2, bottom = y >= kGameHeight / 2;
      frame.pixels[static_cast<size_t>(y) * kGameWidth + x] =
          bottom ? (right ? 0xFFFFFFFFu : 0xFF0000FFu) : (right ? 0xFF00FF00u : 0xFFFF0000u);
    }
  }
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  bool clipboard = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--clipboard") == 0) clipboard = true;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  platform::InstallTerminationHandlers();
  std::string error;
  std::unique_ptr<platform::Backend> backend = platform::MakeSdlBackend(error);
  if (!backend) {
    std::fprintf(stderr, "probe: SDL does not start: %s\n", error.c_str());
    return 2;
  }
  platform::Kit kit(std::move(backend));
  if (clipboard) {
    std::printf("clipboard %s\n", kit.dialogs().ClipboardText().c_str());
    return 0;
  }
  kit.SetRunWhileInactive(true);
  platform::Window& window = kit.window();
  kit.SetNoticeListener([&window](platform::WindowNotice notice) {
    if (notice != platform::WindowNotice::Resized) return;
    int width = 0, height = 0;
    window.ClientSize(width, height);
    std::printf("size %d %d\n", width, height);
  });

  platform::WindowConfig config;
  config.gameWidth = kGameWidth;
  config.gameHeight = kGameHeight;
  config.sizeRate = 2.0;
  config.caption = "vizu probe";
  if (!window.Open(config)) {
    std::fprintf(stderr, "probe: no window\n");
    return 2;
  }
  const platform::FrameBuffer frame = Quadrants();
  window.Present(frame.View());
  std::printf("ready\n");

  const int64_t end = kit.clock().NowMillis() + static_cast<int64_t>(seconds) * 1000;
  std::array<uint8_t, platform::scan::kCount> wasDown{};
  while (kit.ProcessMessages()) {
    const platform::InputSnapshot input = kit.PollInput();
    for (int code = 1; code < platform::scan::kCount; ++code) {
      if (input.keys[code] && !wasDown[code]) std::printf("key %d\n", code);
    }
    if (input.keys[platform::scan::kF4] && !wasDown[platform::scan::kF4]) {
      const bool toFullscreen = window.Mode() != platform::WindowMode::DesktopFullscreen;
      window.SetMode(toFullscreen ? platform::WindowMode::DesktopFullscreen : platform::WindowMode::Windowed);
      std::printf("mode %s\n", toFullscreen ? "fullscreen" : "windowed");
    }
    wasDown = input.keys;
    window.Present(frame.View());
    if (kit.clock().NowMillis() > end) {
      std::printf("timeout\n");
      return 3;
    }
    kit.clock().SleepMillis(16);
  }
  std::printf("closed\n");
  return 0;
}
