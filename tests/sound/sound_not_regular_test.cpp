// A named pipe or a socket at a sound's name is told in the sound's box as
// what it is, by its name, in the player's language.
#include <gtest/gtest.h>

#include <string>

#include "not_regular_file.h"
#include "scoped_language.h"
#include "sound/sound_entries.h"
#include "sound_manager_fixture.h"

namespace sound_testing {
namespace {

using namespace sound_entries;
using testing_support::NotRegularRow;

class SoundNotRegular : public SoundManagerTest, public ::testing::WithParamInterface<NotRegularRow> {};

TEST_P(SoundNotRegular, IsToldByNameInItsBox) {
  const testing_support::ScopedLanguage language(GetParam().language);
  ASSERT_TRUE(testing_support::MakeNotRegularFile(game_.path() / "Data/odd.wav", GetParam().kind));
  Entry(SOUND_SE, 1, "odd.wav");
  g_soundManager.LoadById(SOUND_SE, 1);
  ASSERT_EQ(Reports(), 1);
  std::string text = Boxes().at(0).text;
  std::erase(text, '\n');
  EXPECT_NE(text.find(NotRegularText(GetParam(), "Data/odd.wav")), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Entries, SoundNotRegular, ::testing::ValuesIn(testing_support::kNotRegularRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sound_testing
