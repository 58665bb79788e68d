// The download job ends an interpreter's download wait through a token the
// interpreter revokes when it dies; a copy waits on its own.
#include <gtest/gtest.h>

#include <memory>

#include "interpreter/vizu_interpreter.h"
#include "net/download_wait.h"

namespace {

TEST(DownloadWaitToken, WritesTheInterpretersFlagUntilItDies) {
  auto run = std::make_unique<Vizu_Interpreter>();
  const DownloadWaitToken token = run->DownloadWaitHandle();
  SetDownloadWait(token, 1);
  EXPECT_EQ(run->waitDownload, 1);

  Vizu_Interpreter copy(*run);
  EXPECT_EQ(copy.waitDownload, 0);
  EXPECT_NE(copy.DownloadWaitHandle(), token);
  SetDownloadWait(token, 0);
  EXPECT_EQ(run->waitDownload, 0);

  run.reset();
  ASSERT_TRUE(token);
  EXPECT_EQ(*token, nullptr);
  SetDownloadWait(token, 1);  // nothing is written into the dead interpreter
  EXPECT_EQ(copy.waitDownload, 0);
}

}  // namespace
