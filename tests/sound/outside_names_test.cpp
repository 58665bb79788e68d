// A sound given by file name that leads out of the game folder: a chain of
// "..", an absolute name, and links the game ships (in the name's case, in
// another case, at a folder above, and one that leads nowhere). The sound
// outside is never opened; the name is reported as a missing file is, or,
// where a link the game ships is why, by that link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/file_refusal.h"
#include "outside_names.h"
#include "sound_manager_fixture.h"

namespace sound_testing {
namespace {

using testing_support::OutsideFolder;
using testing_support::OutsideForm;

class SoundOutsideNamesTest : public SoundManagerTest, public ::testing::WithParamInterface<OutsideForm> {};

TEST_P(SoundOutsideNamesTest, TheSoundOutsideIsNeverOpenedAndReadsAsMissing) {
  const std::vector<uint8_t> tone = ToneWav(440.0, 0.5);
  for (const int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) {
    SCOPED_TRACE(kind);
    OutsideFolder outside;
    const std::string name = outside.Plant(GetParam(), game_.path(), g_dataFolder, "sound/voice.wav",
                                           std::string(tone.begin(), tone.end()));
    outside.Watch();
    const std::string missing = outside.PlantedLink().empty()
                                    ? FormatCatalogText("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n", {g_dataFolder + name})
                                    : RefusedLinkText(g_dataFolder + name, outside.PlantedLink());
    const int reportsBefore = ReportsWith(missing);

    g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, name);

    EXPECT_EQ(outside.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
    EXPECT_EQ(g_soundCaches[static_cast<size_t>(kind / 2)][g_dataFolder + name], 0) << "a sound was loaded";
    EXPECT_EQ(ReportsWith(missing), reportsBefore + 1) << "not reported as missing";
    g_soundManager.Reset();
    std::filesystem::remove_all(game_.path() / "Data" / "sound");
    std::filesystem::remove_all(game_.path() / "Data" / "SOUND");
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, SoundOutsideNamesTest, ::testing::ValuesIn(testing_support::AllOutsideForms()),
                         [](const ::testing::TestParamInfo<OutsideForm>& info) {
                           return testing_support::OutsideFormName(info.param);
                         });

}  // namespace
}  // namespace sound_testing
