/*
 * Opens font faces through FreeType and reads their family names. Open, OpenStream and OpenAgain
 * differ in where the bytes come from, but all end in Checked, which either wraps the FreeType
 * face in a LoadedFace or releases it and gives a reason. A face read as a stream keeps its Stream
 * record and a share of the FileStream for as long as FreeType may read. The FreeTypeLibrary must
 * outlive its faces, because closing it discards them as well.
 */
#include "platform/font/loaded_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "platform/encoding/unicode.h"
#include "platform/files/file_stream.h"

namespace platform {

// FreeType's stream over a FileStream, one for each opened face: FreeType
// keeps its read position in it, so openings of a face on several threads
// share only the FileStream, whose ReadAt takes several threads at once.
struct LoadedFace::Stream {
  // FreeType keeps the address of this record, so a Stream stays in one heap allocation while its
  // unique_ptr is moved about.
  FT_StreamRec record{};
  std::shared_ptr<const FileStream> file;
};

namespace {

// FreeType's read callback: a count of 0 is a seek, which fails (nonzero)
// past the end; otherwise the bytes read, fewer at the end of the file or
// when the system fails.
unsigned long ReadFaceStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  const auto* file = static_cast<const FileStream*>(stream->descriptor.pointer);
  const int64_t read = file->ReadAt(static_cast<int64_t>(offset), buffer, static_cast<int64_t>(count));
  // A failed read is reported as 0 bytes, since a negative count cast to unsigned would look like
  // a huge success.
  return read < 0 ? 0 : static_cast<unsigned long>(read);
}

}  // namespace

// A stream's key is the address of its opener, so sources copied from one another share it, and
// the index tells the faces of a collection apart: "a.ttc#0" and "a.ttc#1" for a path. The address
// is unique only while the opener lives.
std::string FaceSource::Key() const {
  if (opener) {
    return "stream:" + std::to_string(reinterpret_cast<uintptr_t>(opener.get())) + "#" + std::to_string(index);
  }
  return path.string() + "#" + std::to_string(index);
}

FreeTypeLibrary::FreeTypeLibrary() {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType could not be started");
}

FreeTypeLibrary::~FreeTypeLibrary() { FT_Done_FreeType(library_); }

LoadedFace::LoadedFace(FT_Face face, FaceSource source, std::unique_ptr<Stream> stream)
    : face_(face), source_(std::move(source)), stream_(std::move(stream)) {}

std::unique_ptr<LoadedFace> LoadedFace::Open(const FreeTypeLibrary& library, const FaceSource& source,
                                             std::string& error) {
  if (source.opener) {
    std::shared_ptr<const FileStream> file = (*source.opener)(error);
    if (!file) return nullptr;
    return OpenStream(library, source, std::move(file), error);
  }
  FT_Face face = nullptr;
  const FT_Error result = FT_New_Face(library.get(), source.path.c_str(), source.index, &face);
  return Checked(face, result, source, nullptr, error);
}

std::unique_ptr<LoadedFace> LoadedFace::OpenStream(const FreeTypeLibrary& library, const FaceSource& source,
                                                   std::shared_ptr<const FileStream> file, std::string& error) {
  auto stream = std::make_unique<Stream>();
  stream->file = std::move(file);
  // A negative size becomes 0 before the cast, which would otherwise turn -1 into the largest
  // unsigned long.
  stream->record.size = static_cast<unsigned long>(std::max<int64_t>(0, stream->file->Size()));
  // FreeType's descriptor holds a plain void pointer; ReadFaceStream casts it back to const, so
  // the file is not changed through it.
  stream->record.descriptor.pointer = const_cast<FileStream*>(stream->file.get());
  stream->record.read = ReadFaceStream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream->record;
  FT_Face face = nullptr;
  const FT_Error result = FT_Open_Face(library.get(), &args, source.index, &face);
  // The stream goes along even on failure, so that it is still alive if Checked has to close the
  // face.
  return Checked(face, result, source, std::move(stream), error);
}

std::unique_ptr<LoadedFace> LoadedFace::OpenAgain(const FreeTypeLibrary& library, std::string& error) const {
  if (stream_) return OpenStream(library, source_, stream_->file, error);
  const FT_Stream stream = face_->stream;
  // Without a base address the file is not in memory and there is nothing to share, so the face is
  // opened from its source again.
  if (!stream || !stream->base) return Open(library, source_, error);
  // The file as FreeType mapped it for this face.
  FT_Face face = nullptr;
  // FreeType does not copy these bytes; they stay the property of the first face, which is why it
  // must live longer.
  const FT_Error result =
      FT_New_Memory_Face(library.get(), stream->base, static_cast<FT_Long>(stream->size), source_.index, &face);
  return Checked(face, result, source_, nullptr, error);
}

// Takes over `face`: every path either closes it or hands it to the result.
std::unique_ptr<LoadedFace> LoadedFace::Checked(FT_Face face, int result, const FaceSource& source,
                                                std::unique_ptr<Stream> stream, std::string& error) {
  // Told apart from an unreadable file by its fixed text, which a caller can compare with
  // kFontOutOfMemory.
  if (result == FT_Err_Out_Of_Memory) {
    error = kFontOutOfMemory;
    return nullptr;
  }
  if (result != 0 || !face) {
    error = "not a font file FreeType can read (error " + std::to_string(result) + ")";
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    error = "a bitmap-only font; only scalable fonts are supported";
    return nullptr;
  }
  // Character lookups by code point, as in HasCharacter, depend on this map being the selected
  // one.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face);
    error = "the font has no Unicode character map";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<LoadedFace>(new LoadedFace(face, source, std::move(stream)));
}

// The body runs before members are destroyed, so stream_ still exists while FreeType closes the
// face.
LoadedFace::~LoadedFace() { FT_Done_Face(face_); }

int LoadedFace::FacesInFile() const { return static_cast<int>(std::max<FT_Long>(1, face_->num_faces)); }

// Index 0 is the font's missing-glyph entry.
bool LoadedFace::HasCharacter(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint) != 0; }

std::vector<std::string> LoadedFace::FamilyNames() const {
  std::vector<std::string> names;
  // Keeps the first of equal names, as a font often repeats one name for several platforms and
  // languages.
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
      // The bytes 0x30 0x42 give the unit 0x3042. An odd byte at the end is left out, since the
      // loop needs a whole pair.
      for (FT_UInt b = 0; b + 1 < entry.string_len; b += 2) {
        wide.push_back(static_cast<char16_t>(entry.string[b] << 8 | entry.string[b + 1]));
      }
      add(Utf16ToUtf8(wide));
    } else if (entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN) {
      std::string ascii;
      for (FT_UInt b = 0; b < entry.string_len; ++b) {
        // Bytes from 0x80 up mean other characters in Mac Roman than in UTF-8, so only the ASCII
        // part is kept.
        if (entry.string[b] < 0x80) ascii.push_back(static_cast<char>(entry.string[b]));
      }
      add(ascii);
    }
  }
  return names;
}

}  // namespace platform
