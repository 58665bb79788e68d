// The text cells of a database entry: one block of ends and bytes must act
// as a list of separate texts under every change.
#include "data/db_text_cells.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Copies the texts out through size() and operator[], so the result does not depend on the cells'
// own comparison and stays valid when they change.
std::vector<std::string> TextsOf(const DbTextCells &cells) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < cells.size(); ++i) texts.emplace_back(cells[i]);
  return texts;
}

// One change applied to the cells "alpha", "", "gamma", "delta", with the complete list expected
// afterwards. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct CellChange {
  const char *name;
  std::function<void(DbTextCells &)> change;
  std::vector<std::string> expected;
};

class TextCellChangeTest : public testing::TestWithParam<CellChange> {};

TEST_P(TextCellChangeTest, LeavesTheOtherCellsAsTheyWere) {
  // The empty second cell matters: it ends where the first one ends, so a change to either must
  // not disturb the other.
  DbTextCells cells{"alpha", "", "gamma", "delta"};
  GetParam().change(cells);
  EXPECT_EQ(TextsOf(cells), GetParam().expected);
  // Equal texts make equal cells, however they were reached.
  DbTextCells rebuilt;
  // Built by appending alone, so bytes or ends left behind by a cut or a shrink would show as a
  // difference.
  for (const std::string &text : GetParam().expected) rebuilt.Append(text);
  EXPECT_EQ(cells, rebuilt);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TextCellChangeTest,
    testing::Values(
        CellChange{
            "GrowFirst", [](DbTextCells &c) { c.Set(0, "alphabet soup"); }, {"alphabet soup", "", "gamma", "delta"}},
        CellChange{"FillEmptyMiddle", [](DbTextCells &c) { c.Set(1, "beta"); }, {"alpha", "beta", "gamma", "delta"}},
        CellChange{"ShrinkLast", [](DbTextCells &c) { c.Set(3, "d"); }, {"alpha", "", "gamma", "d"}},
        CellChange{"EmptyOne", [](DbTextCells &c) { c.Set(2, ""); }, {"alpha", "", "", "delta"}},
        CellChange{"TextWithZeroAndTokens",
                   [](DbTextCells &c) { c.Set(1, std::string("a\0\x01z", 4)); },
                   {"alpha", std::string("a\0\x01z", 4), "gamma", "delta"}},
        CellChange{"Append", [](DbTextCells &c) { c.Append("epsilon"); }, {"alpha", "", "gamma", "delta", "epsilon"}},
        CellChange{"GrowWithEmptyCells", [](DbTextCells &c) { c.Resize(6); }, {"alpha", "", "gamma", "delta", "", ""}},
        CellChange{"Cut", [](DbTextCells &c) { c.Resize(2); }, {"alpha", ""}},
        CellChange{"CutToNone", [](DbTextCells &c) { c.Resize(0); }, {}},
        CellChange{"ClearTexts", [](DbTextCells &c) { c.ClearTexts(); }, {"", "", "", ""}},
        CellChange{"CutThenGrow",
                   [](DbTextCells &c) {
                     c.Resize(1);
                     // Growing again must give empty cells: cell 1 is expected as "", and nothing
                     // of "gamma" or "delta" may come back.
                     c.Resize(3);
                     c.Set(2, "z");
                   },
                   {"alpha", "", "z"}}),
    [](const testing::TestParamInfo<CellChange> &info) { return std::string(info.param.name); });

// For each entry the order is Begin, then the bytes of a cell followed by EndCell, and FinishInto
// at the end. Text goes straight into bytes(), and EndCell marks where the cell stops.
TEST(TextCellBuilderTest, HandsOverTheTextsOfEachEntryAlone) {
  DbTextCellsBuilder builder;
  DbTextCells first, second;
  builder.Begin();
  builder.bytes() += "one";
  builder.EndCell();
  // With nothing added since the last EndCell, this cell ends where "one" does, at byte 3; "three"
  // then runs from 3 to 8.
  builder.EndCell();  // an empty cell
  builder.bytes() += "three";
  builder.EndCell();
  builder.FinishInto(first);
  builder.Begin();
  builder.bytes() += "x";
  builder.EndCell();
  builder.FinishInto(second);
  // Checked only after the second entry is built, so reusing the builder must not have touched the
  // first.
  EXPECT_EQ(TextsOf(first), (std::vector<std::string>{"one", "", "three"}));
  EXPECT_EQ(TextsOf(second), (std::vector<std::string>{"x"}));
}

TEST(TextCellsTest, CopiesAreIndependent) {
  DbTextCells original{"a", "b"};
  DbTextCells copy = original;
  // The longer text moves "b" within the copy's block, which the original would notice if they
  // shared it.
  copy.Set(0, "changed");
  EXPECT_EQ(original[0], "a");
  EXPECT_EQ(copy[0], "changed");
  // Parentheses give a number of empty cells, braces a list of texts.
  EXPECT_EQ(DbTextCells(3), (DbTextCells{"", "", ""}));
}

}  // namespace
