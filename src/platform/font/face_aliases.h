#pragma once
// The one table that maps the face names games ask for, which are not
// installed on this system, to installed faces of the same script and look.
#include <optional>
#include <span>
#include <string_view>

#include "platform/font/font_types.h"

namespace platform {

struct FaceAlias {
  std::string_view name;  // the name a game asks for
  FontScript script;
  FaceStyle style;
  bool proportional;  // a proportional variant ("P" faces) rather than fixed-pitch
};

// The alias for `face`, compared without regard to letter case, blanks and
// full-width forms of ASCII letters; nullopt for a name the table does not hold.
std::optional<FaceAlias> FindFaceAlias(std::string_view face);

// Installed families to stand in for faces of a script and look, best first.
std::span<const std::string_view> StandInFamilies(FontScript script, FaceStyle style, bool proportional);

// The language tag fontconfig matches a script by ("ja", "ko", ...); empty for Any.
std::string_view ScriptLanguage(FontScript script);

// A character every face of the script has; used to check a stand-in's coverage.
char32_t ScriptSampleCharacter(FontScript script);

}  // namespace platform
