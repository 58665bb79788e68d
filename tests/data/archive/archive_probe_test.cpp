// Probing files for their archive variant, and start-up's decision on the
// form of the game data, on folders built for each case.
#include "data/archive/archive_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "data/archive/game_data_form.h"
#include "descriptors_filled.h"
#include "game_data_fixture.h"

namespace archive::test {
namespace {

// A case runs against a BuiltGame of its own, so what one build step writes cannot reach the next
// case.
struct ProbeCase {
  const char* name;
  std::function<void(BuiltGame&)> build;
  // Taken relative to the temporary folder, and not always a path that build made: "OnlyTheFolder"
  // makes Data and probes Data.tesk, and "FolderNameWithADot" makes v1 and probes v1.2/Data, where
  // the part before the last dot is what exists.
  const char* probed;
  // Either one of the kProbe constants or the variant number itself, since the probe answers with
  // both through one int.
  int expected;
};

class ArchiveProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(ArchiveProbe, ClassifiesTheFile) {
  BuiltGame game;
  GetParam().build(game);
  EXPECT_EQ(ProbeArchiveFile(game.files, (game.temp.path() / GetParam().probed).string()), GetParam().expected);
}

// The second argument of Archive settles the variant expected: 0 gives 10, 300 gives 11, 314 gives
// 12 and 1000 gives 1000. RawHeader sets the two numbers directly, so 7 with 0 is an older version
// and 8 with 2 an unknown variant. "ShortHeaderReadsZeros" passes the length 4 because its text
// ends in a zero byte that a plain C string would lose; the file stops there and still counts as
// variant 10. Names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, ArchiveProbe,
    testing::Values(
        ProbeCase{"Missing", [](BuiltGame&) {}, "Data.tesk", kProbeMissing},
        ProbeCase{"OnlyTheFolder", [](BuiltGame& g) { g.Folder("Data"); }, "Data.tesk", kProbeFolder},
        ProbeCase{"FolderNameWithADot", [](BuiltGame& g) { g.Folder("v1"); }, "v1.2/Data", kProbeFolder},
        ProbeCase{"NotAnArchive", [](BuiltGame& g) { g.temp.Write("Data.tesk", "plain text file"); }, "Data.tesk",
                  kProbeNotArchive},
        ProbeCase{"OneByte", [](BuiltGame& g) { g.temp.Write("Data.tesk", "D"); }, "Data.tesk", kProbeNotArchive},
        ProbeCase{"OlderVersion", [](BuiltGame& g) { g.RawHeader("Data.tesk", 7, 0); }, "Data.tesk",
                  kProbeOtherVersion},
        ProbeCase{"Variant10", [](BuiltGame& g) { g.Archive("Data.tesk", 0); }, "Data.tesk", 10},
        ProbeCase{"Variant11", [](BuiltGame& g) { g.Archive("Data.tesk", 300); }, "Data.tesk", 11},
        ProbeCase{"Variant12", [](BuiltGame& g) { g.Archive("Data.tesk", 314); }, "Data.tesk", 12},
        ProbeCase{"Variant1000", [](BuiltGame& g) { g.Archive("Data.tesk", 1000); }, "Data.tesk", 1000},
        ProbeCase{"UnknownVariant", [](BuiltGame& g) { g.RawHeader("Data.tesk", 8, 2); }, "Data.tesk",
                  kProbeUnknownVariant},
        ProbeCase{"ShortHeaderReadsZeros", [](BuiltGame& g) { g.temp.Write("Data.tesk", std::string("DX\x08\0", 4)); },
                  "Data.tesk", 10},
        ProbeCase{"NameInAnotherCase", [](BuiltGame& g) { g.Archive("data.TESK", 300); }, "Data.tesk", 11}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

struct FormCase {
  const char* name;
  std::function<void(BuiltGame&)> build;
  DataFormOutcome outcome;
  // Below 10 it is no variant: -1 goes with nothing found, 0 with loose data, and -2, -3 and 9
  // with a file that is no archive, has an unknown variant or is too old.
  int variant;
  // An ending, because the full path starts with the temporary folder. An empty one matches every
  // path, so "LooseData" checks nothing here.
  const char* archive;  // ending of the archive in question
  // Compared whole, unlike the ending above; empty unless two archives disagree.
  const char* other;
  bool noDescriptorLeft = false;  // every descriptor the process may hold is taken while it probes
};

class GameDataForms : public testing::TestWithParam<FormCase> {};

TEST_P(GameDataForms, AreDecidedAsStartUpNeeds) {
  BuiltGame game;
  GetParam().build(game);
  std::string extension = ".tesk";
  // Optional so that most cases take no descriptors, and so that they can be given back before the
  // test ends.
  std::optional<testing_support::DescriptorsFilled> filled;
  if (GetParam().noDescriptorLeft) {
    // Taken only after build has run, which needs descriptors itself to write its files.
    ASSERT_TRUE(filled.emplace().Full());
  }
  const GameDataForm form = ProbeGameDataForm(game.files, game.folders, extension);
  // Given back before the expectations, so that only the probe runs without descriptors; on an
  // empty optional this does nothing.
  filled.reset();
  EXPECT_EQ(form.outcome, GetParam().outcome);
  EXPECT_EQ(form.variant, GetParam().variant);
  EXPECT_TRUE(form.archive.ends_with(GetParam().archive)) << form.archive;
  EXPECT_EQ(form.otherArchive, GetParam().other);
}

// The same fault has another outcome by where it lies: a too old Data.tesk is NotRecognised, while
// one inside Data is ScanTooOld, both with 9.
INSTANTIATE_TEST_SUITE_P(
    Folders, GameDataForms,
    testing::Values(FormCase{"Missing", [](BuiltGame&) {}, DataFormOutcome::Missing, -1, "Data/", ""},
                    // Data that could not be looked for is not said to be missing.
                    FormCase{"LooseDataWithNoDescriptorLeft", [](BuiltGame& g) { g.Folder("Data/BasicData"); },
                             DataFormOutcome::NoDescriptorLeft, -1, "Data/", "", true},
                    FormCase{"MainArchiveWithNoDescriptorLeft", [](BuiltGame& g) { g.Archive("Data.tesk", 300); },
                             DataFormOutcome::NoDescriptorLeft, -1, "Data/", "", true},
                    FormCase{"LooseData", [](BuiltGame& g) { g.Folder("Data/BasicData"); }, DataFormOutcome::Ready, 0,
                             "", ""},
                    FormCase{"MainArchive", [](BuiltGame& g) { g.Archive("Data.tesk", 300); }, DataFormOutcome::Ready,
                             11, "Data.tesk", ""},
                    FormCase{"MainArchiveUnknownVariant", [](BuiltGame& g) { g.RawHeader("Data.tesk", 8, 77); },
                             DataFormOutcome::UnknownVariant, -3, "Data.tesk", ""},
                    FormCase{"MainArchiveTooOld", [](BuiltGame& g) { g.RawHeader("Data.tesk", 6, 0); },
                             DataFormOutcome::NotRecognised, 9, "Data.tesk", ""},
                    FormCase{"MainFileNoArchive", [](BuiltGame& g) { g.temp.Write("Data.tesk", "text"); },
                             DataFormOutcome::NotRecognised, -2, "Data.tesk", ""},
                    FormCase{"ArchivePerFolder",
                             [](BuiltGame& g) {
                               // Both are variant 12, so they agree; the form names Picture, the
                               // later of the two by name.
                               g.Archive("Data/Map.tesk", 314);
                               g.Archive("Data/Picture.TESK", 314);
                             },
                             DataFormOutcome::Ready, 12, "Data/Picture.TESK", ""},
                    FormCase{"MixedVariants",
                             [](BuiltGame& g) {
                               // Variant 10 is met first, then 1000: the form carries the later
                               // one and its archive, and names the earlier as the other.
                               g.Archive("Data/A.tesk", 0);
                               g.Archive("Data/B.tesk", 1000);
                             },
                             DataFormOutcome::Mixed, 1000, "Data/B.tesk", "Data/A.tesk"},
                    FormCase{"ScanFindsAnOlderVersion",
                             [](BuiltGame& g) {
                               // The readable A.tesk does not save the folder: the older B.tesk
                               // decides, and no other archive is named.
                               g.Archive("Data/A.tesk", 0);
                               g.RawHeader("Data/B.tesk", 7, 0);
                             },
                             DataFormOutcome::ScanTooOld, 9, "Data/B.tesk", ""},
                    FormCase{"ScanFindsAnUnknownVariant", [](BuiltGame& g) { g.RawHeader("Data/A.tesk", 8, 5); },
                             DataFormOutcome::ScanUnknownVariant, -3, "Data/A.tesk", ""},
                    FormCase{"NoArchiveBeforeAnArchiveIsPassedOver",
                             [](BuiltGame& g) {
                               // The text file alone would give -2, but the archive after it
                               // replaces that result with 10.
                               g.temp.Write("Data/A.tesk", "text");
                               g.Archive("Data/B.tesk", 0);
                             },
                             DataFormOutcome::Ready, 10, "Data/B.tesk", ""},
                    FormCase{"NoArchiveExaminedLastIsNotRecognised",
                             [](BuiltGame& g) {
                               // The reverse order of the case before: Z.tesk comes last, so its
                               // -2 stands although A.tesk is a good variant 10.
                               g.Archive("Data/A.tesk", 0);
                               g.temp.Write("Data/Z.tesk", "text");
                             },
                             DataFormOutcome::NotRecognised, -2, "Data/Z.tesk", ""},
                    FormCase{"ExtensionNamedInTheDataFolder",
                             [](BuiltGame& g) {
                               // The list's .pak takes the place of the .tesk passed in, so
                               // Map.pak gives 11. Were Other.tesk, variant 10, counted as well,
                               // the two would disagree and the outcome would be Mixed.
                               g.List("Data/List.data", {ListKeySource::List, ".pak", ""});
                               g.Archive("Data/Map.pak", 300);
                               g.Archive("Data/Other.tesk", 0);
                             },
                             DataFormOutcome::Ready, 11, "Data/Map.pak", ""}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace archive::test
