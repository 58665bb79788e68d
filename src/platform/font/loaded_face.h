#pragma once
// FreeType's library object and its opened faces, kept behind our own types
// so that no header outside the kit's font files names FreeType.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using FT_Library = struct FT_LibraryRec_*;
using FT_Face = struct FT_FaceRec_*;

namespace platform {

// Where a face's file is: a path on disk, or bytes in memory (a private font
// read from the game's files, which may be inside an archive).
struct FaceSource {
  std::filesystem::path path;
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // set for a face in memory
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
  // used by one thread at a time). It reads the very bytes this face reads
  // when they are in memory (a face from memory, or a file FreeType mapped),
  // so both give the same glyphs even if the file changes on disk; it must
  // not outlive this face.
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
  LoadedFace(FT_Face face, FaceSource source) : face_(face), source_(std::move(source)) {}
  // The face FreeType opened with `result`, checked for what glyph rendering
  // needs; null with a reason in `error` otherwise.
  static std::unique_ptr<LoadedFace> Checked(FT_Face face, int result, const FaceSource& source, std::string& error);
  FT_Face face_;
  FaceSource source_;
};

}  // namespace platform
