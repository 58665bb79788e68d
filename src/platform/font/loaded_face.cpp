#include "platform/font/loaded_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <stdexcept>

#include "platform/encoding/unicode.h"

namespace platform {

std::string FaceSource::Key() const {
  if (bytes) {
    return "memory:" + std::to_string(reinterpret_cast<uintptr_t>(bytes.get())) + "#" + std::to_string(index);
  }
  return path.string() + "#" + std::to_string(index);
}

FreeTypeLibrary::FreeTypeLibrary() {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType could not be started");
}

FreeTypeLibrary::~FreeTypeLibrary() { FT_Done_FreeType(library_); }

std::unique_ptr<LoadedFace> LoadedFace::Open(const FreeTypeLibrary& library, const FaceSource& source,
                                             std::string& error) {
  FT_Face face = nullptr;
  FT_Error result;
  if (source.bytes) {
    result = FT_New_Memory_Face(library.get(), source.bytes->data(), static_cast<FT_Long>(source.bytes->size()),
                                source.index, &face);
  } else {
    result = FT_New_Face(library.get(), source.path.c_str(), source.index, &face);
  }
  return Checked(face, result, source, error);
}

std::unique_ptr<LoadedFace> LoadedFace::OpenAgain(const FreeTypeLibrary& library, std::string& error) const {
  const FT_Stream stream = face_->stream;
  if (source_.bytes || !stream || !stream->base) return Open(library, source_, error);
  // The file as FreeType mapped it for this face.
  FT_Face face = nullptr;
  const FT_Error result =
      FT_New_Memory_Face(library.get(), stream->base, static_cast<FT_Long>(stream->size), source_.index, &face);
  return Checked(face, result, source_, error);
}

std::unique_ptr<LoadedFace> LoadedFace::Checked(FT_Face face, int result, const FaceSource& source,
                                                std::string& error) {
  if (result != 0 || !face) {
    error = "not a font file FreeType can read (error " + std::to_string(result) + ")";
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    error = "a bitmap-only font; only scalable fonts are supported";
    return nullptr;
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face);
    error = "the font has no Unicode character map";
    return nullptr;
  }
  return std::unique_ptr<LoadedFace>(new LoadedFace(face, source));
}

LoadedFace::~LoadedFace() { FT_Done_Face(face_); }

int LoadedFace::FacesInFile() const { return static_cast<int>(std::max<FT_Long>(1, face_->num_faces)); }

bool LoadedFace::HasCharacter(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint) != 0; }

std::vector<std::string> LoadedFace::FamilyNames() const {
  std::vector<std::string> names;
  auto add = [&names](std::string name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  };
  if (face_->family_name) add(face_->family_name);
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face_);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName entry;
    if (FT_Get_Sfnt_Name(face_, i, &entry) != 0) continue;
    if (entry.name_id != TT_NAME_ID_FONT_FAMILY && entry.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
    if (entry.platform_id == TT_PLATFORM_MICROSOFT &&
        (entry.encoding_id == TT_MS_ID_UNICODE_CS || entry.encoding_id == TT_MS_ID_UCS_4)) {
      // UTF-16 big-endian.
      std::u16string wide;
      for (FT_UInt b = 0; b + 1 < entry.string_len; b += 2) {
        wide.push_back(static_cast<char16_t>(entry.string[b] << 8 | entry.string[b + 1]));
      }
      add(Utf16ToUtf8(wide));
    } else if (entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN) {
      std::string ascii;
      for (FT_UInt b = 0; b < entry.string_len; ++b) {
        if (entry.string[b] < 0x80) ascii.push_back(static_cast<char>(entry.string[b]));
      }
      add(ascii);
    }
  }
  return names;
}

}  // namespace platform
