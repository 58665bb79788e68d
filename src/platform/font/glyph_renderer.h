#pragma once
// Renders one character of a face with FreeType: emboldened for thickness
// above regular, monochrome or antialiased, and stroked for the outline.
#include <cstdint>

#include "platform/font/font_types.h"
#include "platform/font/loaded_face.h"
#include "platform/font/rendered_glyph.h"

using FT_Stroker = struct FT_StrokerRec_*;

namespace platform {

// Outline widening, in 1/64 pixel, for a thickness: none up to regular, then
// a quarter of FreeType's synthetic bold per step, which thickness 9 reaches.
long EmboldenStrength(int size, int thickness);

// What a glyph's outline may claim, in ems of the text size: how far from
// the pen it may reach in any direction, and how many square ems its box
// may cover (a glyph's pixels, so its cost, follow its area). Measured on
// the 1,980 font files of Debian's fonts for games' languages (Noto core,
// extra and UI, Amiri, KACST, Scheherazade, Lateef, FarsiWeb, Lohit for
// Devanagari, Bengali, Gurmukhi and Tamil, Padauk, Khmer OS, Thai TLWG,
// UMing, WenQuanYi Zen Hei, Un fonts, Noto CJK, IPA, DejaVu, Symbola): the
// widest glyph, U+FDFD of Amiri, reaches 11.6 em with a box of 18.4 square
// ems (11.5 x 1.6); the same character reaches 8.5 em in Noto Sans Arabic
// and covers 11.1 square ems in Noto Nastaliq Urdu, and no other character
// of any face goes past 4.6 em. Both bounds leave real glyphs a wide margin
// and refuse outlines of tens or thousands of ems before they are rasterised.
inline constexpr int kGlyphReachEms = 32;
inline constexpr int kGlyphAreaEms = 64;

// The runs of a rendered glyph number its rows and columns in 16 bits: no
// reach goes past this, whatever the size, so that a glyph spans at most
// twice it plus its outline.
inline constexpr int kMaxGlyphReachPixels = 16000;

// The farthest, in whole pixels, that a glyph of `style` may reach from the
// pen in any direction, its emboldening and outline included; also the
// largest advance a glyph is given.
int GlyphReach(const GlyphStyle& style);
// The most pixels the box of a glyph of `style` may cover, its emboldening
// included (its outline, a choice of the style, widens it further).
int64_t GlyphAreaLimit(const GlyphStyle& style);

// Renders glyphs of any face of one library; keeps the stroker (and the
// memory it has grown) from one glyph to the next.
class GlyphRenderer {
 public:
  explicit GlyphRenderer(const FreeTypeLibrary& library) : library_(library) {}
  ~GlyphRenderer();
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  // A character the face does not have, or damaged glyph data, renders as an
  // empty glyph (with the face's advance when it has one); never an error.
  // A glyph whose outline reaches past GlyphReach, or whose box covers more
  // than GlyphAreaLimit, is left out the same way before anything is
  // rasterised, its advance held within the reach, so a glyph costs at most
  // a few dozen square ems whatever its face claims.
  RenderedGlyph Render(const LoadedFace& face, char32_t codePoint, const GlyphStyle& style);

 private:
  const FreeTypeLibrary& library_;
  FT_Stroker stroker_ = nullptr;
};

}  // namespace platform
