// The transition's rule image, named by a text of the system database (which
// a script can write), against names that lead out of the game folder: a
// chain of "..", an absolute name, and links the game ships (in the name's
// case, in another case, at a folder above, and one that leads nowhere).
// Nothing of the user's folder may be opened and no rule image is made, as
// for a missing file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_paths.h"
#include "outside_names.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "shell_state_fixture.h"
#include "temp_folder.h"

namespace {

using testing_support::OutsideFolder;
using testing_support::OutsideForm;

constexpr int32_t kRuleImageType = 11;

class RuleNames : public DatabaseSeam {
 public:
  explicit RuleNames(std::string name) : name_(std::move(name)) {}
  std::string SystemString(int32_t type, int32_t data, int32_t item) override {
    return type == kRuleImageType && data == 0 && item == 0 ? name_ : std::string();
  }

 private:
  std::string name_;
};

class RuleImageOutsideTest : public ::testing::TestWithParam<OutsideForm> {
 protected:
  void SetUp() override {
    shell_testing::ResetShellState();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(game_.path());
    g_dataPath = "Data/";
  }
  void TearDown() override {
    platform::RemoveKit();
    shell_testing::ResetShellState();
    g_dataPath.clear();
  }
  testing_support::TempFolder game_;
  OutsideFolder outside_;
};

TEST_P(RuleImageOutsideTest, NoRuleImageIsMadeFromOutside) {
  const std::string name =
      outside_.Plant(GetParam(), game_.path(), g_dataPath, "rule/wipe.png", testing_support::OutsideImage(16, 16));
  InstallDatabaseSeam(std::make_unique<RuleNames>(name));
  outside_.Watch();
  const size_t images = platform::TheKit().renderer().ImageCount();

  g_runState.LoadTransitionRule(0, 30, 0);
  g_runState.LoadTransitionRule(-2, 30, 0);  // loaded again by its kept name, as after a reset of the graphics

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  EXPECT_EQ(g_runState.ruleGraphKept, -1);
  EXPECT_EQ(platform::TheKit().renderer().ImageCount(), images) << "an image was made from " << name;
}

INSTANTIATE_TEST_SUITE_P(Forms, RuleImageOutsideTest, ::testing::ValuesIn(testing_support::AllOutsideForms()),
                         [](const ::testing::TestParamInfo<OutsideForm>& info) {
                           return testing_support::OutsideFormName(info.param);
                         });

}  // namespace
