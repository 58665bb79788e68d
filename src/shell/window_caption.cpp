/*
 * Fills the markers of a catalogue text to make the title or the start-up gauge, and sets the
 * result on the window when there is a kit.
 */
#include "shell/window_caption.h"

#include <algorithm>

#include "catalogue/message_catalog.h"
#include "data/basic_settings.h"
#include "platform/kit.h"
#include "runtime/replace_all.h"
#include "runtime/vizu_ini.h"

std::string WindowCaptionText(int32_t step) {
  if (step < 0) {
    std::string caption = GetCatalogText("<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更");
    caption = ReplaceAll(caption, "<TITLE>", g_vizuSettings.Text(TEXT_TITLE));
    caption = ReplaceAll(caption, "<TITLE_PLUS>", g_vizuSettings.Text(TEXT_TITLE_ADDITION));
    return ReplaceAll(caption, "<SOFT>", "");
  }
  // The gauge has four cells: step 3 gives three filled and one empty, and a step above 4 still
  // gives four filled.
  const int32_t filled = std::clamp(step, 0, 4);
  std::string gauge;
  for (int32_t i = 0; i < filled; ++i) gauge += GetCatalogText("■ ");
  for (int32_t i = filled; i < 4; ++i) gauge += GetCatalogText("□ ");
  // The marker's spelling must match the one replaced below, or it would stay in the caption.
  std::string caption = GetCatalogText("起動中です、初期化処理を行っています") + " <GUAGE>" + "  <SOFT>";
  caption = ReplaceAll(caption, "<GUAGE>", gauge);
  return ReplaceAll(caption, "<SOFT>", g_softModeFlag >= 1 ? GetCatalogText("【ソフトウェアモード】") : std::string());
}

std::string UpdateWindowCaption(int32_t step) {
  const std::string caption = WindowCaptionText(step);
  // Without a kit nothing is set, but the caller still gets the text.
  if (platform::HasKit()) {
    platform::TheKit().window().SetCaption(caption);
    if (step >= 0) platform::TheKit().ProcessMessages();
  }
  return caption;
}
