#pragma once
// Renders one character of a face with FreeType: emboldened for thickness
// above regular, monochrome or antialiased, and stroked for the outline.
#include "platform/font/font_types.h"
#include "platform/font/loaded_face.h"
#include "platform/font/rendered_glyph.h"

using FT_Stroker = struct FT_StrokerRec_*;

namespace platform {

// Outline widening, in 1/64 pixel, for a thickness: none up to regular, then
// a quarter of FreeType's synthetic bold per step, which thickness 9 reaches.
long EmboldenStrength(int size, int thickness);

// How far from the pen, in ems of the text size, a glyph may reach in any
// direction: real faces stay within four (the widest installed reach about
// three and a half). A glyph whose outline claims more is left out.
inline constexpr int kGlyphReachEms = 4;

// The farthest, in whole pixels, that a glyph of `style` may reach from the
// pen in any direction, its emboldening and outline included; also the
// largest advance a glyph is given.
int GlyphReach(const GlyphStyle& style);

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
  // A glyph whose outline reaches past GlyphReach is left out the same way
  // before anything is rasterised, its advance held within the reach, so a
  // glyph costs at most a few ems squared whatever its face claims.
  RenderedGlyph Render(const LoadedFace& face, char32_t codePoint, const GlyphStyle& style);

 private:
  const FreeTypeLibrary& library_;
  FT_Stroker stroker_ = nullptr;
};

}  // namespace platform
