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
  RenderedGlyph Render(const LoadedFace& face, char32_t codePoint, const GlyphStyle& style);

 private:
  const FreeTypeLibrary& library_;
  FT_Stroker stroker_ = nullptr;
};

}  // namespace platform
