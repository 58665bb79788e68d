/*
 * Tries ever looser ways to find a face and stops at the first that gives one, noting in `origin`
 * which way it was. Both the wanted name and the default name go through ResolveName; aliases and
 * the last resort end in FirstInstalled. No result is kept, so each call searches anew.
 */
#include "platform/font/face_resolver.h"

#include "platform/font/face_aliases.h"

namespace platform {

bool FaceResolver::IsInstalled(std::string_view face) const {
  return private_.HasFamily(face) || installed_.HasFamily(face);
}

std::optional<ResolvedFace> FaceResolver::FirstInstalled(FontScript script, FaceStyle style, bool proportional) const {
  for (std::string_view family : StandInFamilies(script, style, proportional)) {
    if (auto source = installed_.FindFamily(family)) return ResolvedFace{*source, FaceOrigin::StandIn, std::string(family)};
  }
  // None of the listed families is installed: the match is now left to script and style, and the
  // pitch no longer counts.
  if (auto source = installed_.MatchScript(script, style)) return ResolvedFace{*source, FaceOrigin::StandIn, ""};
  return std::nullopt;
}

std::optional<ResolvedFace> FaceResolver::ResolveName(std::string_view face) const {
  if (face.empty()) return std::nullopt;
  if (auto source = private_.FindFamily(face)) return ResolvedFace{*source, FaceOrigin::Private, std::string(face)};
  if (auto source = installed_.FindFamily(face)) return ResolvedFace{*source, FaceOrigin::Installed, std::string(face)};
  // A known alias settles the matter: if nothing can stand in for it, the result is empty and
  // Resolve goes on to the default face.
  if (const auto alias = FindFaceAlias(face)) return FirstInstalled(alias->script, alias->style, alias->proportional);
  return std::nullopt;
}

std::optional<ResolvedFace> FaceResolver::Resolve(std::string_view face, FontScript script,
                                                  std::string_view defaultFace) const {
  if (auto found = ResolveName(face)) return found;
  if (auto found = ResolveName(defaultFace)) {
    // Overwrites the origin ResolveName set, so the caller can tell that the wanted name was not
    // found; `family` still names what was.
    found->origin = FaceOrigin::DefaultFace;
    return found;
  }
  // A sans face of the script asked for, else one that covers every CJK script and Latin.
  auto last = FirstInstalled(script, FaceStyle::Sans, true);
  if (!last && script != FontScript::Any) last = FirstInstalled(FontScript::Any, FaceStyle::Sans, true);
  if (last) last->origin = FaceOrigin::LastResort;
  return last;
}

}  // namespace platform
