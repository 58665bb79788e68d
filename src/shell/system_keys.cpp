/*
 * Turns key presses into program actions while the game scene runs. HandleSystemKeys joins the key
 * flags of g_input with the F11 and F12 recorded in g_systemKeyRequests and checks the gate of
 * each action: a settings byte, g_testPlay or another flag. ReloadGameData and ReturnToTitle
 * present a darkened screen through DarkenScreen, do their work and leave marks in g_runState that
 * take effect after the call. An action may change sceneNumber, so it is tested again before later
 * ones.
 */
#include "shell/system_keys.h"

#include "catalogue/message_catalog.h"
#include "data/basic_settings.h"
#include "map/vizu_map.h"
#include "net/download.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/clipboard.h"
#include "runtime/error_log.h"
#include "runtime/text_conversion.h"
#include "runtime/text_tokens.h"
#include "runtime/utf8_text.h"
#include "runtime/vizu_ini.h"
#include "shell/game_screen.h"
#include "shell/tools/debug_info.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/picture_page.h"
#include "shell/tools/variable_page.h"
#include "shell/tools/screenshot.h"
#include "shell/tools/window_steps.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "text/font_cache.h"
#include "text/text_icons.h"

SystemKeyRequests g_systemKeyRequests;

namespace {

// The value of g_input.winKeyPressed stored at the end of the previous HandleSystemKeys call that
// got so far.
uint8_t g_winKeyPending = 0;

bool Allowed(int32_t byte) { return g_vizuSettings.Byte(byte) != 0; }

// Black over the screen (its size a multiple of the scale) at `alpha`.
void DarkenScreen(int alpha) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  // A scale of 0 would make the divisions below divide by zero, so anything under 1 counts as 1.
  const int scale = std::max(1, g_screenScale);
  renderer.SetDrawTarget(platform::Renderer::kScreen);
  renderer.SetBlendMode(static_cast<int>(alpha >= 255 ? platform::BlendMode::None : platform::BlendMode::Alpha), alpha);
  // The division drops the remainder first: a width of 641 at scale 2 gives a box 640 wide.
  renderer.DrawBox(0, 0, g_screenWidth / scale * scale, g_screenHeight / scale * scale, 0, true);
  // Put back so that what is drawn next, such as the notice lines of ReloadGameData, does not take
  // on this alpha.
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
}

// F11 in a test play: the notice of the reload, then the reload; the next
// frame resets and clears the screen once.
void ReloadGameData() {
  // Without a kit only the notice is left out; the reload and its marks still happen.
  if (platform::HasKit()) {
    platform::Kit& kit = platform::TheKit();
    DarkenScreen(180);
    kit.fonts().SetDefaultFontSize(10);
    static constexpr const char* kLines[] = {
        "【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化です！）",
        "・マップファイル",
        "・タイルセット設定",
        "・ユーザデータベース・システムデータベース",
        "・コモンイベント",
        "以上のファイルを最新版に更新しています。",
        "※可変データベースは更新されませんのでご注意下さい。"};
    // Paired with kLines by index, and the loop runs over kLines: a line added there needs its
    // height here.
    static constexpr int kLineY[] = {150, 168, 186, 204, 222, 249, 294};
    for (size_t i = 0; i < std::size(kLines); ++i)
      kit.fonts().DrawString(kit.renderer(), 50, kLineY[i], GetCatalogText(kLines[i]),
                             platform::Renderer::Colour(200, 200, 255), kit.fonts().DefaultFont());
    // Presented before the reload, which runs within this same call, so that the notice is on
    // screen meanwhile.
    PresentGameScreen();
  }
  ReloadTestPlayData();
  g_runState.resetInProgress = 1;
  g_runState.clearScreenRequest = 1;
  // Undoes the size 10 set for the notice, with the setting as it stands after the reload.
  if (platform::HasKit()) platform::TheKit().fonts().SetDefaultFontSize(g_system.fontSize);
}

// F12: black screen, then the scene loop restarts the game at its title.
void ReturnToTitle() {
  g_returnToTitleCause = 1;
  if (platform::HasKit()) {
    DarkenScreen(255);
    PresentGameScreen();
  }
  g_download.Stop();
  ReleaseGraphCache();
  g_fontCache.Clear();
  g_pictureList.Clear(true);
  LoadTextIcons();
  // Leaving SCENE_GAME also keeps the rest of HandleSystemKeys from taking a screenshot in this
  // call.
  g_runState.sceneNumber = SCENE_RESTART;
  g_runState.resetInProgress = 1;
}

// Print Screen, Scroll Lock or Pause held: the poll reads all three from
// the kit's key table (Print Screen at its scan code 183), which is also
// what the system would report for Print Screen.
bool ScreenshotKeyHeld() { return g_input.sysKeyDown != 0; }

// Valid UTF-8, plain ASCII included, passes unchanged; other bytes are converted as text of the
// game's locale.
std::string AsUtf8(const std::string& text) {
  return IsValidUtf8(text) ? text : AnsiToUtf8(text, GameLocaleName());
}

}  // namespace

void RequestSystemKey(int32_t functionKey) {
  if (functionKey == 11) g_systemKeyRequests.f11 = 1;
  if (functionKey == 12) g_systemKeyRequests.f12 = 1;
}

void ResetSystemKeys() {
  g_systemKeyRequests = SystemKeyRequests();
  g_winKeyPending = 0;
}

void CopySelectedTextToClipboard() {
  // Values above 1 pass here, while HandleSystemKeys wants exactly 1 for its F2 key.
  if (g_selectedTextToClipBoardF2 < 1 || g_clipBoardUse < 1) return;
  std::string text;
  bool found = false;
  if (g_runState.choiceCursor >= 0 && g_runState.choiceCursor <= 9) {
    text = g_runState.choiceRows[static_cast<size_t>(g_runState.choiceCursor)];
    found = true;
  } else {
    // Searched from the back of the list, so of several matching pictures the last one wins.
    for (auto it = g_pictureList.pictures.rbegin(); it != g_pictureList.pictures.rend(); ++it) {
      if (it->isText && it->opacity >= 1 && it->GetProperty(8) >= 1) {
        text = it->text.Read().sourceText;
        found = true;
        break;
      }
    }
  }
  // Kept apart from the text itself: an empty choice row still goes on to the clipboard call,
  // while no match leaves the clipboard alone.
  if (!found) return;
  SetClipboardUtf8(AsUtf8(StripControlTokens(StripControlTokens(text))));
}

void HandleSystemKeys(Vizu_Scene* scene) {
  const auto& pressed = g_input.fkeyPressed;
  const bool f11 = g_systemKeyRequests.f11 != 0 || pressed[FKEY_F11] != 0;
  const bool f12 = g_systemKeyRequests.f12 != 0 || pressed[FKEY_F12] != 0;
  // Emptied before the scene test, so a key recorded outside the game scene is dropped instead of
  // firing later.
  g_systemKeyRequests = SystemKeyRequests();
  if (g_runState.sceneNumber != SCENE_GAME) return;
  ServiceDebugWindow();

  if (g_selectedTextToClipBoardF2 == 1 && pressed[FKEY_F2]) CopySelectedTextToClipboard();
  if (g_testPlay && pressed[FKEY_F3]) {
    if (g_debugWindowOpen == 1) {
      CloseDebugWindow();
    } else {
      OpenDebugWindow();
    }
  }
  if (pressed[FKEY_F4] && Allowed(BYTE_ALLOW_F4)) WindowSizeStep();
  // Steps through 0, 1, 2 and back to 0.
  if (pressed[FKEY_F5] && Allowed(BYTE_ALLOW_F5)) ApplyFrameSkip((g_system.frameSkip + 1) % 3);
  if (pressed[FKEY_F8] && Allowed(BYTE_ALLOW_F8)) g_runState.debugInfoMode = NextDebugInfoMode(g_runState.debugInfoMode);
  if (pressed[FKEY_F7] && g_testPlay) DrawDebugPicturePage();
  if (pressed[FKEY_F9] && g_testPlay) DrawDebugEventPage(true);
  if (g_runState.sceneNumber != SCENE_GAME) return;  // the window closed inside a page
  if (f11) {
    if (g_testPlay) {
      if (g_input.shiftDown) {
        FullScreenToggle(scene);
      } else {
        ReloadGameData();
      }
    } else if (Allowed(BYTE_ALLOW_F11)) {
      FullScreenToggle(scene);
    }
  }
  if (f12 && g_f12Reset != 0 && Allowed(BYTE_ALLOW_F12) && g_runState.sceneNumber == SCENE_GAME) ReturnToTitle();

  const bool active = platform::HasKit() && platform::TheKit().WindowActive();
  // Tests the stored flag before it is renewed below, so a Windows key press is acted on in a
  // later call at the earliest, and only if the window is active then.
  if (g_winKeyPending && active && g_windowModeFlag == 0 && platform::HasKit()) {
    platform::TheKit().window().SetSizeRate(1.0);
    ReloadSystemResources(scene);
    platform::TheKit().window().SetCursorVisible(g_system.cursorVisible != 0);
  }
  g_winKeyPending = g_input.winKeyPressed;

  if (active && g_screenShotFlag != 0 && Allowed(BYTE_ALLOW_SCREENSHOT) && g_runState.sceneNumber == SCENE_GAME &&
      ScreenshotKeyHeld())
    TakeScreenshot();
}
