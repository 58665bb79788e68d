/*
 * Keeps a running byte total in step with a map of glyphs under packed 64-bit keys, so the budget
 * check needs no walk over the map.
 */
#include "platform/font/glyph_cache.h"

#include <algorithm>

namespace platform {

uint64_t GlyphKey::Packed() const {
  const uint64_t face = faceId & 0xFFFF;
  // Clamped so that an out-of-range value cannot spill into the neighbouring field; 1023 fills the
  // ten bits of size.
  const uint64_t size = static_cast<uint64_t>(std::clamp(style.size, 0, 1023));
  const uint64_t thickness = static_cast<uint64_t>(std::clamp(style.thickness, 0, 15));
  const uint64_t outline = static_cast<uint64_t>(std::clamp(style.outlineWidth, 0, 15));
  const uint64_t antialiased = style.antialiased ? 1 : 0;
  const uint64_t character = codePoint & 0x1FFFFF;
  return face << 40 | size << 30 | thickness << 26 | outline << 22 | antialiased << 21 | character;
}

const RenderedGlyph* GlyphCache::Find(const GlyphKey& key) const {
  const auto it = glyphs_.find(key.Packed());
  return it == glyphs_.end() ? nullptr : &it->second;
}

const RenderedGlyph& GlyphCache::Insert(const GlyphKey& key, RenderedGlyph glyph) {
  auto [it, added] = glyphs_.try_emplace(key.Packed());
  // The old glyph's bytes must come off before the assignment below overwrites it.
  if (!added) bytes_ -= it->second.Bytes();
  it->second = std::move(glyph);
  bytes_ += it->second.Bytes();
  return it->second;
}

void GlyphCache::TrimToBudget() {
  if (bytes_ > budget_) Clear();
}

void GlyphCache::Clear() {
  glyphs_.clear();
  bytes_ = 0;
}

void GlyphCache::ForgetFace(uint32_t faceId) {
  for (auto it = glyphs_.begin(); it != glyphs_.end();) {
    // The face is the key's top field, so the shift leaves it alone; the mask matches the one in
    // Packed.
    if ((it->first >> 40) == (faceId & 0xFFFF)) {
      bytes_ -= it->second.Bytes();
      it = glyphs_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
