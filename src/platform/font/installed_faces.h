#pragma once
// The faces installed on the system, as fontconfig lists them. Only exact
// family names count as installed: fontconfig's own substitution (which turns
// any unknown name into some face, often one without the script's glyphs) is
// never used to answer whether a face is installed.
//
// Fontconfig's configuration and font list are loaded at the first question,
// not with the object: reading them (its configuration files and the caches
// of every font folder) and releasing them again is the largest cost of
// making a kit, and a game whose first frames draw no text never asks.
#include <optional>
#include <string_view>
#include <utility>

#include "platform/font/font_types.h"
#include "platform/font/loaded_face.h"

using FcConfig = struct _FcConfig;

namespace platform {

class InstalledFaces {
 public:
  // The configuration, once loaded, belongs to this object alone, so that
  // nothing of it outlives the object.
  InstalledFaces() = default;
  ~InstalledFaces();
  InstalledFaces(const InstalledFaces&) = delete;
  InstalledFaces& operator=(const InstalledFaces&) = delete;

  // When fontconfig cannot be started no face is installed: every question
  // answers none.
  //
  // A face whose family (in any of its languages) is `family`, compared as
  // fontconfig compares names: without regard to case and blanks.
  bool HasFamily(std::string_view family) const;
  // The regular upright face of the family; nullopt when none is installed.
  std::optional<FaceSource> FindFamily(std::string_view family) const;
  // The face fontconfig chooses for a generic look and a script's language,
  // accepted only when it has the script's sample character.
  std::optional<FaceSource> MatchScript(FontScript script, FaceStyle style) const;
  // Whether fontconfig failed a question for want of memory since the last
  // call: its configuration could not be made (one it cannot read gives its
  // fallback configuration), a list came back null (a name it lacks gives
  // an empty one), or a match said so.
  bool TakeFailedForMemory() const { return std::exchange(failedForMemory_, false); }

 private:
  // The configuration, loaded at the first call; null when it cannot be.
  FcConfig* Config() const;

  mutable FcConfig* config_ = nullptr;
  mutable bool loaded_ = false;
  mutable bool failedForMemory_ = false;
};

}  // namespace platform
