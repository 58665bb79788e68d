#pragma once
// The game's own font files, registered for this process only. A registered
// font is found by the family names inside it, not by its file name. Its file
// is read as a stream: opened to learn its families, let go, and opened again
// when a face of it is first drawn with, so that neither the fonts' number nor
// their length holds memory or open files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/loaded_face.h"

namespace platform {

class PrivateFonts {
 public:
  explicit PrivateFonts(const FreeTypeLibrary& library) : library_(library) {}

  // Registers the font file `fileName`, which `opener` opens (each time a
  // face of it is opened). .ttf, .ttc and .otf files are read; anything else
  // (a Windows .fnt bitmap font among them) is unsupported. False with a
  // reason that names the file in `error`; nothing is registered then.
  bool Register(std::string_view fileName, FontFileOpener opener, std::string& error);
  // Removes the font registered under `fileName`; false when there is none.
  bool Remove(std::string_view fileName);
  void RemoveAll() { fonts_.clear(); }
  size_t Count() const { return fonts_.size(); }

  bool HasFamily(std::string_view family) const { return FindFamily(family).has_value(); }
  std::optional<FaceSource> FindFamily(std::string_view family) const;

 private:
  struct RegisteredFace {
    FaceSource source;
    std::vector<std::string> families;
  };
  struct RegisteredFont {
    std::string fileName;
    std::vector<RegisteredFace> faces;
  };

  const FreeTypeLibrary& library_;
  std::vector<RegisteredFont> fonts_;
};

// Family names compare as fontconfig compares them: letter case and blanks
// do not count.
bool SameFamilyName(std::string_view a, std::string_view b);

}  // namespace platform
