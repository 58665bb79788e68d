#include "text_render_fixture.h"

#include "data/basic_settings.h"
#include "data/database.h"
#include "platform/font/font_system.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "builder/database_writer.h"

namespace text_testing {

namespace {

// A type's number is its place in the order of adding, so SetColorCount must fill the places below
// 12 before it adds the colours.
constexpr int32_t TEXT_COLOR_TYPE = 12;
constexpr int32_t SYSTEM_GRAPHICS_TYPE = 10;

// Holds a reference to the fixture's list, so it must be uninstalled before the fixture goes.
class ReportRecorder final : public ErrorReportHost {
 public:
  explicit ReportRecorder(std::vector<std::string>& reports) : reports_(reports) {}
  void SetLastErrorText(const std::string& text) override { reports_.push_back(text); }

 private:
  std::vector<std::string>& reports_;
};

// Sums 10 for a one-byte character and 20 for a longer one: "aあ" gives 10 + 20 = 30.
int32_t Units(std::string_view text) {
  int32_t width = 0;
  for (size_t at = 0; at < text.size();) {
    // The floor of 1 keeps the loop moving, and so ending, should the reported length be 0.
    const size_t n = std::max<size_t>(1, platform::FontSystem::CharacterByteLength(text, at));
    width += n == 1 ? 10 : 20;
    at += n;
  }
  return width;
}

}  // namespace

std::string SurfaceLog::Texts() const {
  std::string texts;
  for (const DrawCall& call : draws) texts += (texts.empty() ? "" : "|") + call.text;
  return texts;
}

// Ignores the font, so a size token changes the heights in a test but not the advances.
int32_t RecordingSurface::StringWidth(int32_t font, std::string_view text) {
  (void)font;
  ++log_.widthsAsked;
  return Units(text);
}

bool RecordingSurface::DrawString(int32_t x, int32_t y, std::string_view text, int32_t colour, int32_t font,
                                  int32_t edgeColour) {
  // Recorded before the result is given, so a draw told to fail still shows in the log.
  log_.draws.push_back({"plain", double(x), double(y), std::string(text), colour, edgeColour, font});
  return !log_.failDraws;
}

bool RecordingSurface::DrawStringScaled(double x, double y, double scaleX, double scaleY, std::string_view text,
                                        int32_t colour, int32_t font, int32_t edgeColour) {
  log_.draws.push_back({"scaled", x, y, std::string(text), colour, edgeColour, font, scaleX, scaleY});
  return !log_.failDraws;
}

bool RecordingSurface::DrawStringRotated(int32_t x, int32_t y, double scaleX, double scaleY, double angle,
                                         std::string_view text, int32_t colour, int32_t font, int32_t edgeColour) {
  log_.draws.push_back(
      {"rotated", double(x), double(y), std::string(text), colour, edgeColour, font, scaleX, scaleY, angle});
  return !log_.failDraws;
}

// An unknown or released image returns false and leaves both outputs as they were.
bool RecordingSurface::ImageSize(int32_t image, int32_t& width, int32_t& height) {
  const auto found = log_.imageSizes.find(image);
  if (found == log_.imageSizes.end()) return false;
  width = found->second.first;
  height = found->second.second;
  return true;
}

// Handles count up from 100 and are not reused within a test. The new size is stored so that a
// later ImageSize on the derived image succeeds.
int32_t RecordingSurface::DeriveImage(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t made = log_.nextImage++;
  log_.imageSizes[made] = {width, height};
  log_.imageCalls.push_back("derive " + std::to_string(image) + " " + std::to_string(x) + "," + std::to_string(y) +
                            " " + std::to_string(width) + "x" + std::to_string(height) + " -> " +
                            std::to_string(made));
  return made;
}

// Forgetting the size lets a test find unreleased images by counting what is left in imageSizes.
void RecordingSurface::ReleaseImage(int32_t image) {
  log_.imageSizes.erase(image);
  log_.imageCalls.push_back("release " + std::to_string(image));
}

bool RecordingSurface::DrawImageRegion(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width,
                                       int32_t height, int32_t image) {
  log_.imageCalls.push_back("region " + std::to_string(image) + " at " + std::to_string(x) + "," +
                            std::to_string(y) + " from " + std::to_string(sourceX) + "," + std::to_string(sourceY) +
                            " " + std::to_string(width) + "x" + std::to_string(height));
  return true;
}

bool RecordingSurface::StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image) {
  log_.imageCalls.push_back("stretch " + std::to_string(image) + " " + std::to_string(x1) + "," + std::to_string(y1) +
                            "-" + std::to_string(x2) + "," + std::to_string(y2));
  return true;
}

void RecordingSurface::SetBlendMode(int32_t mode, int32_t parameter) {
  log_.imageCalls.push_back("blend " + std::to_string(mode) + " " + std::to_string(parameter));
}

bool RecordingSurface::DrawImageRotated(double x, double y, double scaleX, double scaleY, double angle,
                                        int32_t image) {
  (void)angle;
  // The position is cut to whole numbers and the angle is left out, so neither fractions nor the
  // turn can be checked from this entry.
  log_.imageCalls.push_back("rotated " + std::to_string(image) + " at " + std::to_string(int(x)) + "," +
                            std::to_string(int(y)) + " scale " + std::to_string(scaleX) + "," +
                            std::to_string(scaleY));
  return true;
}

void RecordingSurface::SetSampling(int32_t mode) { log_.imageCalls.push_back("sampling " + std::to_string(mode)); }

// The resets come first, because the values set after them would otherwise be wiped.
void TextRenderTest::SetUp() {
  g_vizuFolder.clear();
  ResetStartupGlobals();
  ResetRunState();
  // Lies above the version limits the tests probe, so a test wanting older behaviour lowers it
  // itself.
  g_editorVersion = 10000;
  g_vizuSettings = VizuBasicSettings();
  // Makes room for the indexes written below; a fresh settings object is not relied on to have it.
  g_vizuSettings.byteSettings.resize(20, 0);
  g_vizuSettings.byteSettings[0] = 32;   // the share of the line spacing used
  g_vizuSettings.byteSettings[10] = 0;   // letter spacing
  g_vizuSettings.byteSettings[11] = 6;   // line spacing
  g_vizuSettings.byteSettings[12] = 4;   // choice line spacing
  g_fontCache = Vizu_FontCache();
  g_softModeFlag = 0;
  // Replaces the whole map; a number not listed here reads as 0 through SystemValueHost.
  systemValues_ = {{8, 20}, {11, 1000000}, {21, 0}, {23, 10}, {125, 5}};
  InstallFontCacheHost(std::make_unique<FakeFontHost>(fonts_));
  InstallTextHost(std::make_unique<SystemValueHost>(host_));
  InstallTextDrawSurface(std::make_unique<RecordingSurface>(log_));
  InstallErrorReportHost(std::make_unique<ReportRecorder>(reports_));
  SetColorCount(16);
}

// The hosts refer to members of this fixture, so they are removed here, while those members still
// exist.
void TextRenderTest::TearDown() {
  InstallErrorReportHost(nullptr);
  InstallTextDrawSurface(nullptr);
  InstallTextHost(nullptr);
  InstallFontCacheHost(nullptr);
  g_fontCache = Vizu_FontCache();
  g_systemDb = Vizu_Database();
  g_vizuSettings = VizuBasicSettings();
  g_editorVersion = 10000;
  ResetRunState();
  ResetStartupGlobals();
}

// Rebuilds the whole system database, which drops file names set by SetPauseCursor or
// SetChoiceGraphics; call it before them. A count of 0 leaves a colour type with no rows.
void TextRenderTest::SetColorCount(int32_t count) {
  g_systemDb = Vizu_Database();
  g_systemDb.kind = DbKind::System;
  for (int32_t type = 0; type < TEXT_COLOR_TYPE; ++type) {
    if (type == SYSTEM_GRAPHICS_TYPE) {
      AddDatabaseType(g_systemDb, "Graphics", {{"File", DB_KIND_TEXT, 0}, {"Frames", DB_KIND_NUMBER, 0}}, 3);
    } else {
      AddDatabaseType(g_systemDb, "Filler", {}, 1);
    }
  }
  AddDatabaseType(g_systemDb, "Colours", {{"R", DB_KIND_NUMBER, 0}, {"G", DB_KIND_NUMBER, 0}, {"B", DB_KIND_NUMBER, 0}},
                  count);
  // Red is i + 1, so no table colour is 0 and a drawn 0 can be told apart as the black fallback.
  for (int32_t i = 0; i < count; ++i) g_systemDb.SetInt(TEXT_COLOR_TYPE, i, 0, i + 1);
}

void TextRenderTest::SetPauseCursor(const std::string& file, int32_t frames) {
  g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 0, 0, file);
  g_systemDb.SetInt(SYSTEM_GRAPHICS_TYPE, 0, 1, frames);
}

void TextRenderTest::SetChoiceGraphics(const std::string& frameFile, const std::string& cursorFile,
                                       int32_t cursorFrames) {
  g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 1, 0, frameFile);
  g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 2, 0, cursorFile);
  g_systemDb.SetInt(SYSTEM_GRAPHICS_TYPE, 2, 1, cursorFrames);
}

Vizu_TextBlock TextRenderTest::Block(const std::string& text) {
  Vizu_TextBlock block;
  block.sourceText = text;
  return block;
}

// Goes on with the same text on repeated calls, so pauses and key-waits already passed stay
// passed. The draws are cleared first but imageCalls is not; tests that read it clear it
// themselves.
std::string TextRenderTest::DrawAt(Vizu_TextBlock& block, double revealPos) {
  if (block.begunText != block.sourceText) block.BeginText();
  // Set after BeginText, which puts the reveal back to 0.
  block.revealPos = revealPos;
  log_.draws.clear();
  block.Render(1.0, 1.0, true, 0.0);
  return log_.Texts();
}

}  // namespace text_testing
