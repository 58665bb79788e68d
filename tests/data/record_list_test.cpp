// Lists of records read in turn: a failed read leaves default elements where
// it never reached, as if the list had been sized with them.
#include "data/record_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_command.h"

namespace {

TEST(RecordList, ElementsAFailedReadNeverReachedAreDefaultOnes) {
  std::vector<EventCommand> commands;
  int reads = 0;
  const bool read = ReadRecordList(commands, 4, BlankEventCommand(), [&](EventCommand& command) {
    if (++reads == 3) return false;
    command.arguments = {100 + reads};
    return true;
  });
  EXPECT_FALSE(read);
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].arguments, std::vector<int32_t>{101});
  EXPECT_EQ(commands[1].arguments, std::vector<int32_t>{102});
  EXPECT_TRUE(commands[2].arguments.empty()) << "the failed element is left as its read left it";
  EXPECT_EQ(commands[3].arguments, EventCommand{}.arguments);
}

}  // namespace
