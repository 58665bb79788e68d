#pragma once
// What a font handle is made from: a face name, a size, a thickness, a
// rendering type, the script its text is in and an outline width.
#include <string>

namespace platform {

// How glyphs are rendered: plain types are monochrome (every pixel fully on
// or off), antialiased types use 8-bit coverage. The outlined types draw the
// glyph stroked by the outline width under the glyph.
enum class FontType { Plain, PlainOutlined, Antialiased, AntialiasedOutlined };

inline bool IsOutlined(FontType type) { return type == FontType::PlainOutlined || type == FontType::AntialiasedOutlined; }
inline bool IsAntialiased(FontType type) {
  return type == FontType::Antialiased || type == FontType::AntialiasedOutlined;
}

// The script a face is asked for. Strings are always UTF-8; the script only
// decides which installed face stands in for a face that is not installed.
enum class FontScript { Any, Japanese, Korean, ChineseTraditional, ChineseSimplified, Western };

// The look a stand-in face should have: gothic faces map to sans, mincho
// faces to serif.
enum class FaceStyle { Sans, Serif, Mono };

inline constexpr int kMaxFontThickness = 9;
inline constexpr int kMaxOutlineWidth = 9;
inline constexpr int kMaxFontSize = 512;
// Thickness at which glyphs are drawn as the face draws them; thicker is
// emboldened, thinner is left as it is.
inline constexpr int kRegularThickness = 5;

struct FontSpec {
  std::string face;  // empty: the default face
  int size = 16;     // pixels, 1..kMaxFontSize
  int thickness = kRegularThickness;  // 0..kMaxFontThickness
  FontType type = FontType::Antialiased;
  FontScript script = FontScript::Any;
  int outlineWidth = 0;  // 0..kMaxOutlineWidth; used by the outlined types only
};

}  // namespace platform
