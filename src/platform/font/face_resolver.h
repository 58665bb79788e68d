#pragma once
// Turns the face name a game asks for into a face file: the game's private
// fonts first, then installed faces by exact family, then the alias table's
// stand-ins for the Windows faces games name, then the default face, and at
// last a face that covers the script asked for. Never a face without the
// script's glyphs when one with them is installed.
#include <optional>
#include <string>
#include <string_view>

#include "platform/font/font_types.h"
#include "platform/font/installed_faces.h"
#include "platform/font/private_fonts.h"

namespace platform {

enum class FaceOrigin { Private, Installed, StandIn, DefaultFace, LastResort };

struct ResolvedFace {
  FaceSource source;
  FaceOrigin origin = FaceOrigin::Installed;
  std::string family;  // the family that was found (the stand-in's, for an alias)
};

class FaceResolver {
 public:
  FaceResolver(const InstalledFaces& installed, const PrivateFonts& privateFonts)
      : installed_(installed), private_(privateFonts) {}

  // An exact family among the private fonts and the installed faces. The
  // Windows names of the alias table are not installed here, and say so.
  bool IsInstalled(std::string_view face) const;

  std::optional<ResolvedFace> Resolve(std::string_view face, FontScript script, std::string_view defaultFace) const;

 private:
  // Private, installed or alias; no default.
  std::optional<ResolvedFace> ResolveName(std::string_view face) const;
  std::optional<ResolvedFace> FirstInstalled(FontScript script, FaceStyle style, bool proportional) const;

  const InstalledFaces& installed_;
  const PrivateFonts& private_;
};

}  // namespace platform
