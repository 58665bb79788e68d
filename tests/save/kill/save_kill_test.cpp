// A save is never lost: a program that saves two large states to one slot
// in turn is killed at a random moment, again and again; after each kill
// the slot holds one whole state or the other, and nothing was renamed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "../save_fixture.h"

namespace {

using save_testing::SaveTest;

class SaveKillTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // The helper frames the sections that exist: the store's among them.
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    InstallSaveSectionCalls(std::move(calls));
  }

  // Starts the helper on this test's game folder.
  pid_t StartHelper() {
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl(VIZU_SAVE_KILL_HELPER, VIZU_SAVE_KILL_HELPER, folder_.path().c_str(), nullptr);
      ::_exit(127);
    }
    return child;
  }
};

TEST_F(SaveKillTest, KilledWhileSavingTheSlotStillHoldsAWholeSave) {
  const std::string path = Path(1);
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> delayMs(0, 200);
  bool saved = false;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = StartHelper();
    ASSERT_GT(child, 0);
    if (!saved) {
      // Until the first save is complete there is nothing to lose.
      for (int wait = 0; wait < 6000 && !Exists(path); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      saved = Exists(path);
      ASSERT_TRUE(saved) << "the helper never saved";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself: " << WEXITSTATUS(status);

    ResetSaveManager();
    if (!g_saveManager.LoadSaveFile(1, false, false, "Save/SaveData")) {
      std::vector<uint8_t> file = Bytes(path);
      Vizu_SaveSnapshot scratch;
      FAIL() << "size " << file.size() << ": " << SaveReadOutcomeName(ReadSaveFile(file, save_testing::GAME_TITLE, scratch).outcome);
    }
    Vizu_SaveSnapshot& snapshot = g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(path)];
    const int32_t first = snapshot.GetNumber(2000000);
    const int32_t last = snapshot.GetNumber(2000000 + 99999);
    EXPECT_TRUE(first == 1 || first == 2) << first;
    EXPECT_EQ(first, last);
    EXPECT_FALSE(Exists(path + ".broken"));
    ASSERT_TRUE(reports_.empty());
  }
}

}  // namespace
