// A save that another program changes while a peek reads it: the peek is
// refused, but the file is there, so the slot is not taken for missing and
// the next peek reads it.
#include <unistd.h>

#include <filesystem>

#include "save/save_file_pass.h"
#include "save_fixture.h"

namespace {

using save_testing::SaveTest;

constexpr int32_t SAVED_VARIABLE = 2000003;  // 33 in the live game saved

class SavePeekAfterChangeTest : public SaveTest {
 protected:
  void TearDown() override {
    SetSaveReadStartHook({});
    SaveTest::TearDown();
  }
};

TEST_F(SavePeekAfterChangeTest, ASaveChangedWhileReadIsRefusedAndTheNextPeekReadsIt) {
  MakeLiveGame();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  ResetSaveManager();
  const std::string path = Path(1);
  const auto size = static_cast<off_t>(std::filesystem::file_size(path));
  // The first read finds the file one byte longer once it has opened it.
  int changes = 1;
  SetSaveReadStartHook([&] {
    if (changes-- > 0) {
      ASSERT_EQ(::truncate(path.c_str(), size + 1), 0);
    }
  });
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, SAVED_VARIABLE, "Save/SaveData"), 0) << "refused";
  ASSERT_EQ(changes, 0) << "the file was read";
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, SAVED_VARIABLE, "Save/SaveData"), 33) << "read again, whole";
}

}  // namespace
