// The list event commands keep for fields that most commands leave empty:
// it must act as a vector does, copies included.
#include "data/sparse_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const SparseList<std::string>& list) { return {list.begin(), list.end()}; }

TEST(SparseListTest, ActsAsAVectorFromEmptyToFilledAndBack) {
  SparseList<std::string> list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  list.emplace_back("a");
  list.push_back("b");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.front(), "a");
  EXPECT_EQ(list.back(), "b");
  list.resize(3);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", ""}));
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(list, SparseList<std::string>{});
}

TEST(SparseListTest, CopiesAreDeepAndEqualityComparesTheItems) {
  SparseList<std::string> original{"x", "y"};
  SparseList<std::string> copy = original;
  copy[0] = "changed";
  EXPECT_EQ(original[0], "x");
  EXPECT_NE(copy, original);
  copy = original;
  EXPECT_EQ(copy, original);
  // A list emptied after use equals one that never held anything.
  SparseList<std::string> emptied{"z"};
  emptied.resize(0);
  EXPECT_EQ(emptied, SparseList<std::string>{});
  SparseList<std::string> moved = std::move(copy);
  EXPECT_EQ(Items(moved), (std::vector<std::string>{"x", "y"}));
}

}  // namespace
