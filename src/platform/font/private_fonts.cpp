/*
 * Keeps the game's registered font files and finds their faces by family name. Register opens a
 * file once, reads the names of its faces, and stores for each a source that can open the file
 * again later. FindFamily searches those stored names without touching a file. Fonts stay in order
 * of registration, which the search relies on.
 */
#include "platform/font/private_fonts.h"

#include <algorithm>
#include <memory>

namespace platform {
namespace {

// The dot is included: "A.TTC" gives ".ttc", and a name without a dot gives an empty string.
std::string LowerExtension(std::string_view fileName) {
  const size_t dot = fileName.find_last_of('.');
  std::string extension(dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot));
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

// "MS Gothic" and "msgothic" both fold to "msgothic". Bytes outside ASCII pass unchanged, so
// full-width letters and blanks still count.
std::string FoldedFamily(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == ' ' || c == '\t') continue;
    folded.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return folded;
}

}  // namespace

bool SameFamilyName(std::string_view a, std::string_view b) { return FoldedFamily(a) == FoldedFamily(b); }

bool PrivateFonts::Register(std::string_view fileName, FontFileOpener opener, std::string& error) {
  const std::string extension = LowerExtension(fileName);
  if (extension != ".ttf" && extension != ".ttc" && extension != ".otf") {
    error = std::string(fileName) + ": unsupported font file type (only .ttf, .ttc and .otf fonts are read)";
    return false;
  }
  // The file is opened once for all its faces here, and let go when they
  // have given their names.
  const std::shared_ptr<const FileStream> file = opener(error);
  if (!file) return false;
  FaceSource reading;
  // Hands out the stream already open, and is not stored with the font, so the file is released on
  // return.
  reading.opener = std::make_shared<const FontFileOpener>([file](std::string&) { return file; });
  FaceSource kept;
  // A label only: with an opener set, LoadedFace::Open does not use the path.
  kept.path = std::filesystem::path(std::string(fileName));
  kept.opener = std::make_shared<const FontFileOpener>(std::move(opener));
  RegisteredFont font{std::string(fileName), {}};
  // The real count is known once face 0 is open; a collection of three then runs the loop for 0, 1
  // and 2.
  int facesInFile = 1;
  for (int index = 0; index < facesInFile; ++index) {
    reading.index = kept.index = index;
    std::string reason;
    const std::unique_ptr<LoadedFace> face = LoadedFace::Open(library_, reading, reason);
    if (!face) {
      error = std::string(fileName) + ": " + reason;
      return false;
    }
    facesInFile = std::min(face->FacesInFile(), 64);  // a damaged count must not run on for ever
    font.faces.push_back({kept, face->FamilyNames()});
  }
  // Done after all faces have been read, so a failed registration leaves the earlier font in
  // place.
  Remove(fileName);  // registering a file again replaces it
  fonts_.push_back(std::move(font));
  return true;
}

bool PrivateFonts::Remove(std::string_view fileName) {
  const auto it = std::find_if(fonts_.begin(), fonts_.end(),
                               [fileName](const RegisteredFont& font) { return font.fileName == fileName; });
  if (it == fonts_.end()) return false;
  fonts_.erase(it);
  return true;
}

std::optional<FaceSource> PrivateFonts::FindFamily(std::string_view family) const {
  if (family.empty()) return std::nullopt;
  // The newest registration wins, as a later font of the same name replaces an earlier one.
  for (auto font = fonts_.rbegin(); font != fonts_.rend(); ++font) {
    for (const RegisteredFace& face : font->faces) {
      for (const std::string& name : face.families) {
        if (SameFamilyName(name, family)) return face.source;
      }
    }
  }
  return std::nullopt;
}

}  // namespace platform
