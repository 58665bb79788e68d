#pragma once
// Rendered glyphs kept by (face, size, thickness, outline width, rendering,
// character), so each is rendered once: an outlined glyph costs about ten
// times a plain one to render. The cache has a byte budget, checked before
// each string: when the cache has passed it, everything is dropped and the
// cache fills again. Within one string nothing is dropped, so the glyphs a
// string looked up stay valid until the next string.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/font/rendered_glyph.h"

namespace platform {

struct GlyphKey {
  uint32_t faceId = 0;  // the face store's number of the face
  GlyphStyle style;
  char32_t codePoint = 0;

  // All fields in one word: 16 bits of face, 10 of size, 4 of thickness, 4 of
  // outline width, 1 of rendering and 21 of character.
  uint64_t Packed() const;
};

class GlyphCache {
 public:
  static constexpr size_t kDefaultBudgetBytes = size_t{32} << 20;

  explicit GlyphCache(size_t budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}

  const RenderedGlyph* Find(const GlyphKey& key) const;
  // Stores a glyph (replacing one of the same key). Never drops others.
  const RenderedGlyph& Insert(const GlyphKey& key, RenderedGlyph glyph);
  // Empties the cache when it holds more than its budget. Called before a
  // string, never while one is being laid out.
  void TrimToBudget();
  void Clear();
  // Forgets every glyph of one face (the face was closed).
  void ForgetFace(uint32_t faceId);

  size_t Count() const { return glyphs_.size(); }
  size_t Bytes() const { return bytes_; }
  size_t Budget() const { return budget_; }

 private:
  size_t budget_;
  size_t bytes_ = 0;
  std::unordered_map<uint64_t, RenderedGlyph> glyphs_;
};

}  // namespace platform
