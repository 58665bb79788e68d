#pragma once
// FreeType's library object and its opened faces, kept behind our own types
// so that no header outside the kit's font files names FreeType.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using FT_Library = struct FT_LibraryRec_*;
using FT_Face = struct FT_FaceRec_*;

namespace platform {

class FileStream;

// The reason given for a face FreeType could not open for want of memory.
inline constexpr const char* kFontOutOfMemory = "not enough memory to open the face";

// Opens a font file as a stream; null with a reason that names the file in
// `error`. A private font of the game is opened this way, through the game's
// file layer (the file may be inside an archive), on the thread that makes
// font handles.
using FontFileOpener = std::function<std::shared_ptr<const FileStream>(std::string& error)>;

// Where a face's file is: a path on disk that FreeType opens itself (an
// installed face), or a file opened as a stream, which FreeType reads a piece
// at a time (a private font: a face costs what FreeType keeps of its tables,
// not the length of its file).
struct FaceSource {
  std::filesystem::path path;
  std::shared_ptr<const FontFileOpener> opener;  // set for a face read as a stream
  int index = 0;  // face number within a collection (.ttc)

  // Names the face uniquely among the opened ones.
  std::string Key() const;
};

class FreeTypeLibrary {
 public:
  FreeTypeLibrary();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

class LoadedFace {
 public:
  // Opens the face; null with a reason in `error` for a file FreeType cannot
  // read as a scalable face.
  static std::unique_ptr<LoadedFace> Open(const FreeTypeLibrary& library, const FaceSource& source,
                                          std::string& error);
  // Another opening of this face, for another thread (a FreeType face is
  // used by one thread at a time). It reads what this face reads: the file
  // FreeType mapped, or the very stream of a face read as a stream (not the
  // file opened again), so both give the same glyphs even if the file is
  // replaced on disk; it must not outlive this face.
  std::unique_ptr<LoadedFace> OpenAgain(const FreeTypeLibrary& library, std::string& error) const;
  ~LoadedFace();
  LoadedFace(const LoadedFace&) = delete;
  LoadedFace& operator=(const LoadedFace&) = delete;

  FT_Face get() const { return face_; }
  const FaceSource& source() const { return source_; }
  // Faces in the file this face came from (1 unless it is a collection).
  int FacesInFile() const;
  // Every family name the face gives itself: FreeType's own, and those of the
  // name table in each language (a Japanese face names itself in Japanese too).
  std::vector<std::string> FamilyNames() const;
  bool HasCharacter(char32_t codePoint) const;

 private:
  struct Stream;

  LoadedFace(FT_Face face, FaceSource source, std::unique_ptr<Stream> stream);
  // Opens face `source.index` of the file `file` as a stream.
  static std::unique_ptr<LoadedFace> OpenStream(const FreeTypeLibrary& library, const FaceSource& source,
                                                std::shared_ptr<const FileStream> file, std::string& error);
  // The face FreeType opened with `result`, checked for what glyph rendering
  // needs; null with a reason in `error` otherwise.
  static std::unique_ptr<LoadedFace> Checked(FT_Face face, int result, const FaceSource& source,
                                             std::unique_ptr<Stream> stream, std::string& error);
  FT_Face face_;
  FaceSource source_;
  std::unique_ptr<Stream> stream_;  // what FreeType reads a face read as a stream through
};

}  // namespace platform
