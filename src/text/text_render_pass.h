#pragma once
// One layout pass of a text block: the pass-local style and position terms,
// and the steps that apply tokens, break lines and draw characters. Render
// (text_render.cpp) runs it; ruby groups, icons and inline images
// (text_inline_items.cpp) are steps of the same pass.
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_block.h"
#include "text/text_draw_surface.h"

// Line spacing override meaning "none".
inline constexpr int32_t TEXT_NO_SPACING_OVERRIDE = -1000000;
// The last data version with the old line-feed and vertical-factor rules.
inline constexpr int32_t TEXT_OLD_LAYOUT_VERSION = 202;
// From this data version on, the angle is honoured and ruby counts its bytes.
inline constexpr int32_t TEXT_ROTATION_VERSION = 230;
// The system values a pass reads.
inline constexpr int32_t SYSTEM_VALUE_DEFAULT_FONT_SIZE = 8;
inline constexpr int32_t SYSTEM_VALUE_DEFAULT_SPEED = 11;
inline constexpr int32_t SYSTEM_VALUE_SHADOW_OFFSET = 21;

// What a pass met on its way, for a caller that keeps what it drew.
struct TextPassOutcome {
  bool revealLimited = false;  // the reveal stopped it or held part of it back
  bool placedImages = false;   // it met an icon or an inline image
};

class TextRenderPass {
 public:
  TextRenderPass(Vizu_TextBlock& block, double scaleX, double scaleY, bool draw, double angle);
  // The same drawing through `surface`.
  TextRenderPass(Vizu_TextBlock& block, double scaleX, double scaleY, bool draw, double angle,
                 TextDrawSurface& surface);
  TextPassOutcome Run();

 private:
  enum class Step { Continue, Stop };

  void Reset();
  Step ScanOne();
  // Applies the token whose code byte was just read; false when the code is
  // not interpreted (its length and code bytes are then laid out as a character).
  bool ApplyToken(unsigned char lengthByte, unsigned char code);
  // Reads `count` argument bytes at scanPos; false, reading nothing, when they
  // run past the end. `counted` bytes are added to uncountedBytes too.
  bool TakeArguments(size_t count, std::string_view& bytes, bool uncounted = true);
  void MoveTail();
  void LineBreak();
  void DrawCharacter(std::string_view bytes, int32_t units);
  // Draws one string with the block's colours at layout position (x, y) with
  // vertical offset dy; shadow first. False when the main draw failed.
  bool DrawStyled(std::string_view bytes, int32_t font, double x, double y, double dy);
  // Where a turned pass draws the character at (x, y + dy) of the block
  // from, before the shadow's offset.
  struct TurnedPoint {
    double x = 0, y = 0;
  };
  TurnedPoint TurnedOrigin(double x, double y, double dy) const;
  int32_t CurrentFont();
  int32_t AlignmentOffset() const;
  int32_t ScaledMove(int32_t value) const;

  // Inline items (text_inline_items.cpp).
  void RubyGroup();
  void Icon(bool nearest);
  void Image(bool nearest);
  // Places an icon or image of w x h unscaled pixels at the cursor and advances.
  void PlaceImage(int32_t image, int32_t width, int32_t height, bool nearest);

  Vizu_TextBlock& block_;
  TextDrawSurface& surface_;
  std::string_view text_;
  double scaleX_, scaleY_, sx_ = 1, sy_ = 1, angle_;
  bool draw_;
  int32_t renderScale_ = 1;
  int32_t lineSize_ = 0;         // S
  int32_t verticalFactor_ = 2;   // V
  int32_t align_ = 0;            // A
  int32_t baseX_ = 0;            // B
  int32_t spacingOverride_ = TEXT_NO_SPACING_OVERRIDE;  // O
  int32_t charShift_ = 0;        // H
  int32_t letterSpacing_ = 0;    // L
  int32_t shadowOffset_ = 0;     // D
  int32_t fontForm_ = 1;         // F
  bool instant_ = false;         // I
  int32_t drawnCount_ = 0;       // N
  int32_t iconPercent_ = 100;    // P
  TextPassOutcome outcome_;
};
