// The text goldens compare at tolerance 0 against the faces the set-up
// installs and the FreeType library it links: this test pins both, so that an
// update of a system package cannot change the goldens' pixels unnoticed. It
// fails naming the face or library that changed and the package the goldens
// were made with; a new version means checking the text goldens' images and
// committing them, with this table, saying why they are right.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/font/face_resolver.h"
#include "platform/font/installed_faces.h"
#include "platform/font/loaded_face.h"
#include "platform/font/private_fonts.h"
#include "test_fonts.h"

namespace platform {
namespace {

// FNV-1a over a whole file: enough to tell one release of a font file from another.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3u;
  return hash;
}

struct PinnedFace {
  const char* face;  // as the text goldens ask for it
  FontScript script;
  const char* file;
  int index;
  uint64_t fingerprint;
  const char* package;
};

// Debian 12's packages as scripts/setup installs them.
const PinnedFace kPinnedFaces[] = {
    {"MS Gothic", FontScript::Japanese, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, 0xdc84137dc85334cu,
     "fonts-ipafont-gothic 00303-23"},
    {"MS Mincho", FontScript::Japanese, "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", 0, 0x11cc53c6fe17a0b7u,
     "fonts-ipafont-mincho 00303-23"},
    {"Malgun Gothic", FontScript::Korean, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1,
     0xc7a5a8d18e92effbu, "fonts-noto-cjk 1:20220127+repack1-1"},
    {"Microsoft YaHei", FontScript::ChineseSimplified, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2,
     0xc7a5a8d18e92effbu, "fonts-noto-cjk 1:20220127+repack1-1"},
    {"Tahoma", FontScript::Western, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0xadadfef763426946u,
     "fonts-dejavu-core 2.37-6"},
};

TEST(GoldenFonts, EachFaceOfTheTextGoldensIsTheFileTheyWereMadeWith) {
  FreeTypeLibrary library;
  InstalledFaces installed;
  PrivateFonts none(library);
  FaceResolver resolver(installed, none);
  std::map<std::filesystem::path, uint64_t> fingerprints;  // some faces share a file
  for (const PinnedFace& pinned : kPinnedFaces) {
    SCOPED_TRACE(pinned.face);
    const auto resolved = resolver.Resolve(pinned.face, pinned.script, "");
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->source.path.string(), pinned.file)
        << "the face is no longer served by the goldens' font file (" << pinned.package << ")";
    EXPECT_EQ(resolved->source.index, pinned.index);
    const std::filesystem::path& file = resolved->source.path;
    if (!fingerprints.count(file)) fingerprints[file] = Fingerprint(testing_support::ReadFileBytes(file));
    const uint64_t fingerprint = fingerprints[file];
    EXPECT_EQ(fingerprint, pinned.fingerprint) << resolved->source.path << " is not the file of " << pinned.package
                                               << " the text goldens were made with";
  }
}

TEST(GoldenFonts, FreeTypeIsTheReleaseTheGoldensWereMadeWith) {
  FreeTypeLibrary library;
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library.get(), &major, &minor, &patch);
  EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch), "2.12.1")
      << "the text goldens were made with FreeType 2.12.1 (libfreetype6 2.12.1+dfsg-5+deb12u4)";
}

}  // namespace
}  // namespace platform
