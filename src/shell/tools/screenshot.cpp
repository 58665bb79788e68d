/*
 * Encodes the game screen as a PNG, writes it under the first free name, then puts a notice up and
 * holds the game in a modal wait. TakeScreenshot fixes the order: the name comes from the clock
 * first, and the file is saved before the notice is drawn, so the green band is not in the
 * picture. The wait passes its outcome on through shared state: a requested system key, a new
 * debugInfoMode, or the quit scene with a raised command counter.
 */
#include "shell/tools/screenshot.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "catalogue/message_catalog.h"
#include "platform/files/whole_file_writer.h"
#include "platform/image/png_writer.h"
#include "platform/kit.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"
#include "shell/game_screen.h"
#include "shell/system_keys.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"

namespace {

constexpr int kPngCompression = 6;
// Numbers 1 to 1000 are tried for one name; when all of them are taken, the save gives up with
// nullopt.
constexpr int kNameTries = 1000;
constexpr int32_t STOPPING_COMMAND_COUNT = 5000000;

LocalTimeSource g_screenshotClock;

std::tm LocalTimeNow() {
  // An empty std::function tests false, so the system clock is read. localtime_r fills the struct
  // given to it and not a buffer shared by other callers.
  if (g_screenshotClock) return g_screenshotClock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string NumberedName(const std::string& name, int number) {
  // Number 1 is the plain name, so the first retry is "_2". The split is at the last dot: "a.png"
  // with 2 gives "a_2.png", and a name without a dot gets the number at its end.
  if (number <= 1) return name;
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  return stem + "_" + std::to_string(number) + extension;
}

// The notice: a green band over the middle of the screen with the two
// texts, in the game's scaled coordinates.
void DrawNotice(const std::string& fileName) {
  platform::Kit& kit = platform::TheKit();
  platform::Renderer& renderer = kit.renderer();
  platform::FontSystem& fonts = kit.fonts();
  platform::FontSpec spec;
  spec.size = 12;
  spec.type = platform::FontType::Plain;
  const int font = fonts.CreateFont(spec);
  const std::string heading = GetCatalogText("スクリーンショットを撮影しました");
  // At least 1, since it divides the screen size below. A 640 x 480 screen at scale 2 gives h =
  // 240, a band from y 192 to 288, and text rows at 228 and 252 before the shift k.
  const int s = std::max(1, g_screenScale);
  const int w = g_screenWidth / s, h = g_screenHeight / s;
  // Only tile size 16 lifts the texts, by 10 pixels at scale 1 and 20 at scale 2.
  const int k = g_tileSize == 16 ? (s == 1 ? -10 : s == 2 ? -20 : 0) : 0;
  // The notice changes the draw target and the blend mode, so the state is taken here and set
  // again before the screen is presented.
  const platform::DrawState state = renderer.State();
  renderer.SetDrawTarget(platform::Renderer::kScreen);
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), 180);
  renderer.DrawBox(0, static_cast<int>(h * 0.4 * s), w * s, static_cast<int>(h * 0.6 * s),
                   platform::Renderer::Colour(0, 90, 0), true);
  // Blending ends with the band, so that the texts are drawn at full strength.
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
  const uint32_t white = platform::Renderer::Colour(255, 255, 255);
  fonts.DrawString(renderer, (w / 2) * s - fonts.StringWidth(font, heading) / 2,
                   k + static_cast<int>(h / 2.1) * s, heading, white, font);
  fonts.DrawString(renderer, (w / 2) * s - fonts.StringWidth(font, fileName) / 2,
                   k + static_cast<int>(h / 1.9) * s, fileName, white, font);
  fonts.DeleteFont(font);
  renderer.SetState(state);
  PresentGameScreen();
}

// Waits for a key or a click; F11 or F12 held are left for the frame's end.
void WaitForNotice() {
  platform::Kit& kit = platform::TheKit();
  for (;;) {
    // A false pass ends the wait whatever its reason, but only a closing window also sets the quit
    // scene and raises the command counter.
    if (!kit.ModalWaitPass()) {
      if (kit.WindowClosing()) {
        g_runState.commandCounter = STOPPING_COMMAND_COUNT;
        g_runState.sceneNumber = SCENE_QUIT;
      }
      return;
    }
    g_input.Poll();
    // Tested before the closing keys: with F11 or F12 down the wait ends and debugInfoMode stays
    // as it was. Both are requested when both are held.
    if (g_input.fkeyDown[FKEY_F11] || g_input.fkeyDown[FKEY_F12]) {
      if (g_input.fkeyDown[FKEY_F11]) RequestSystemKey(11);
      if (g_input.fkeyDown[FKEY_F12]) RequestSystemKey(12);
      return;
    }
    if (g_input.buttonEffPressed[0] || g_input.escPressed || g_input.mousePressed[0] || g_input.mousePressed[1]) {
      g_runState.debugInfoMode = g_testPlay ? -11 : -10;
      return;
    }
  }
}

}  // namespace

std::string ScreenshotFileName(const std::tm& time) {
  char name[96];
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 become 2026 and 12.
  std::snprintf(name, sizeof name, "ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png", time.tm_year + 1900, time.tm_mon + 1,
                time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  return name;
}

void SetScreenshotClock(LocalTimeSource clock) { g_screenshotClock = std::move(clock); }

std::optional<std::filesystem::path> SaveScreenshot(const std::filesystem::path& folder, const std::string& name) {
  if (!platform::HasKit()) return std::nullopt;
  const platform::FrameView screen = platform::TheKit().renderer().Screen();
  platform::FrameView view = screen;
  // The smaller size wins: a larger kit screen is cropped to the game's area, and a smaller one is
  // not read past its edge.
  view.width = std::min(screen.width, g_screenWidth);
  view.height = std::min(screen.height, g_screenHeight);
  std::string error;
  const std::vector<uint8_t> png = platform::EncodePngBytes(view, kPngCompression, error);
  if (png.empty()) return std::nullopt;
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  // `bytes` only views `png`, which lives until the return, so the same fill can serve each
  // numbered name.
  const auto fill = [bytes](int fd, std::string&) { return platform::WriteAllBytes(fd, bytes); };
  // A file already under a name keeps it: the next number is tried.
  for (int number = 1; number <= kNameTries; ++number) {
    const std::string numbered = NumberedName(name, number);
    // Only NameTaken goes on to the next number; a failed write ends the search at once.
    switch (WriteWholeFileInFolder(folder, numbered, fill, error, platform::ExistingTarget::Keep)) {
      case platform::WholeFileResult::Written: return folder / numbered;
      case platform::WholeFileResult::NameTaken: continue;
      case platform::WholeFileResult::Failed: return std::nullopt;
    }
  }
  return std::nullopt;
}

void TakeScreenshot() {
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  kit.window().SetCaption(GetCatalogText("スクリーンショット撮影中です、しばらくお待ち下さい"));
  const std::string name = ScreenshotFileName(LocalTimeNow());
  // A failure to write is not reported; the notice shows all the same.
  const std::optional<std::filesystem::path> written = SaveScreenshot(GameFolder(), name);
  // The name really written may carry a number, so it is taken from the path; after a failure the
  // planned name is shown.
  const std::string shown = written ? written->filename().string() : name;
  DrawNotice(shown);
  const platform::WaitingBox notice(kit, shown, GetCatalogText("スクリーンショットを撮影しました"));
  WaitForNotice();
}
