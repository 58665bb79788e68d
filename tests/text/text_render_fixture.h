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
  bool failDraws = false;
  bool fontsUsable = true;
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

 private:
  SurfaceLog& log_;
};

class SystemValueHost final : public TextHost {
 public:
  explicit SystemValueHost(std::map<int32_t, int32_t>& values) : values_(values) {}
  int32_t GetSystemValue(int32_t n) override {
    const auto found = values_.find(n);
    return found == values_.end() ? 0 : found->second;
  }

 private:
  std::map<int32_t, int32_t>& values_;
};

class TextRenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Type 12 with `count` colours; colour i is 0x010000 * (i + 1).
  void SetColorCount(int32_t count);
  // A block holding `text`, default speed, origin (0, 0).
  Vizu_TextBlock Block(const std::string& text);
  // One drawing pass at scale 1 with `revealPos`; returns the texts drawn.
  std::string DrawAt(Vizu_TextBlock& block, double revealPos);

  SurfaceLog log_;
  FakeFontKit fonts_;
  std::map<int32_t, int32_t> systemValues_;
  std::vector<std::string> reports_;
};

}  // namespace text_testing
