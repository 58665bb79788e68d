#pragma once
// A layout test's world: a recording draw surface with fixed advances (10 per
// one-byte character, 20 per longer one), a text host of system values, the
// fake font kit, recorded error reports and a colour table of a chosen length
// in system-database type 12. Globals go back to their defaults afterwards.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_font_host.h"
#include "text/text_block.h"
#include "text/text_draw_surface.h"
#include "text/text_host.h"

namespace text_testing {

struct DrawCall {
  std::string kind;  // "plain", "scaled", "rotated"
  double x = 0, y = 0;
  std::string text;
  int32_t colour = 0, edge = 0, font = 0;
  double scaleX = 1, scaleY = 1, angle = 0;
};

struct SurfaceLog {
  std::vector<DrawCall> draws;
  std::map<int32_t, std::pair<int32_t, int32_t>> imageSizes;  // live images
  std::vector<std::string> imageCalls;  // "derive 7 0,8 16x8 -> 100", "release 100", "region ...", "stretch ...", "blend 0 255"
  int32_t nextImage = 100;
  bool failDraws = false;
  bool fontsUsable = true;
  int widthsAsked = 0;  // StringWidth calls: one or more for each character laid out
  // The texts drawn, in order ("|" between calls).
  std::string Texts() const;
};

class RecordingSurface final : public TextDrawSurface {
 public:
  explicit RecordingSurface(SurfaceLog& log) : log_(log) {}
  int32_t StringWidth(int32_t font, std::string_view text) override;
  bool FontUsable(int32_t font) override {
    (void)font;
    return log_.fontsUsable;
  }
  bool DrawString(int32_t x, int32_t y, std::string_view text, int32_t colour, int32_t font,
                  int32_t edgeColour) override;
  bool DrawStringScaled(double x, double y, double scaleX, double scaleY, std::string_view text, int32_t colour,
                        int32_t font, int32_t edgeColour) override;
  bool DrawStringRotated(int32_t x, int32_t y, double scaleX, double scaleY, double angle, std::string_view text,
                         int32_t colour, int32_t font, int32_t edgeColour) override;
  bool ImageSize(int32_t image, int32_t& width, int32_t& height) override;
  int32_t DeriveImage(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void ReleaseImage(int32_t image) override;
  bool DrawImageRegion(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                       int32_t image) override;
  bool StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image) override;
  void SetBlendMode(int32_t mode, int32_t parameter) override;
  bool DrawImageRotated(double x, double y, double scaleX, double scaleY, double angle, int32_t image) override;
  void SetSampling(int32_t mode) override;

 private:
  SurfaceLog& log_;
};

// A branch handed to the interpreter that waited for the choice window.
struct EndedChoice {
  const Vizu_Interpreter* owner = nullptr;
  int32_t slot = 0, branch = 0;
};

struct HostLog {
  std::map<int32_t, int32_t> systemValues;
  std::vector<const Vizu_Interpreter*> endedWaits;
  std::vector<EndedChoice> endedChoices;
  std::vector<int32_t> sounds;  // system sound effect ids played
  std::map<std::string, int32_t> images;  // file -> handle given by LoadImageUncached
};

class SystemValueHost final : public TextHost {
 public:
  explicit SystemValueHost(HostLog& log) : log_(log) {}
  int32_t GetSystemValue(int32_t n) override {
    const auto found = log_.systemValues.find(n);
    return found == log_.systemValues.end() ? 0 : found->second;
  }
  void SetSystemValue(int32_t n, int32_t value) override { log_.systemValues[n] = value; }
  void EndWindowWait(Vizu_Interpreter* owner) override { log_.endedWaits.push_back(owner); }
  void EndChoiceWait(Vizu_Interpreter* owner, int32_t slot, int32_t branch) override {
    log_.endedChoices.push_back({owner, slot, branch});
  }
  void PlaySystemSound(int32_t soundId) override { log_.sounds.push_back(soundId); }
  int32_t LoadImageCached(const std::string& name, bool& loaded) override {
    const auto found = log_.images.find(name);
    loaded = found != log_.images.end();
    return loaded ? found->second : -1;
  }
  int32_t LoadImageUncached(const std::string& path) override {
    const auto found = log_.images.find(path);
    return found == log_.images.end() ? -1 : found->second;
  }

 private:
  HostLog& log_;
};

class TextRenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Type 12 with `count` colours; colour i is 0x010000 * (i + 1).
  void SetColorCount(int32_t count);
  // Names the pause cursor in system-database type 10.
  void SetPauseCursor(const std::string& file, int32_t frames);
  // Names the choice frame and the choice cursor in system-database type 10.
  void SetChoiceGraphics(const std::string& frameFile, const std::string& cursorFile, int32_t cursorFrames);
  // A block holding `text`, default speed, origin (0, 0).
  Vizu_TextBlock Block(const std::string& text);
  // One drawing pass at scale 1 with `revealPos`; returns the texts drawn.
  std::string DrawAt(Vizu_TextBlock& block, double revealPos);

  SurfaceLog log_;
  FakeFontKit fonts_;
  HostLog host_;
  std::map<int32_t, int32_t>& systemValues_ = host_.systemValues;
  std::vector<std::string> reports_;
};

}  // namespace text_testing
