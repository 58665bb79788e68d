#pragma once
// The text cells of one database entry, kept in one block: the end offset
// of every cell, then the cells' bytes one after another. A finished game
// has hundreds of thousands of text cells that are read far more often
// than written; one block an entry (instead of one string a cell) keeps a
// database small and quick to load. Writing a cell rebuilds the entry's
// block, which costs the size of the entry's texts.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DbTextCells {
 public:
  DbTextCells() = default;
  // `count` empty cells.
  explicit DbTextCells(size_t count) { AssignEmpty(count); }
  // Cells whose texts are `texts`, in order.
  DbTextCells(std::initializer_list<std::string_view> texts);

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The text of a cell that exists.
  std::string_view operator[](size_t cell) const;

  // Replaces the text of a cell that exists.
  void Set(size_t cell, std::string_view text);
  // Adds a cell at the end.
  void Append(std::string_view text);
  // Grows with empty cells, or cuts, to `count` cells.
  void Resize(size_t count);
  // `count` empty cells.
  void AssignEmpty(size_t count);
  // Every cell empty, the count kept.
  void ClearTexts() { AssignEmpty(count_); }
  void Clear() { AssignEmpty(0); }

  // Takes the cells that end at `ends` in `bytes` (each end one past the
  // cell's last byte, counted from the start of `bytes`, rising).
  void AssignFrom(std::span<const uint32_t> ends, std::string_view bytes);
  // Takes one cell per text of `texts`, copied once into the block.
  void AssignTexts(std::span<const std::string_view> texts);

  bool operator==(const DbTextCells &other) const = default;

 private:
  // Where a cell starts and ends in the text bytes.
  uint32_t StartOf(size_t cell) const { return cell == 0 ? 0 : EndOf(cell - 1); }
  uint32_t EndOf(size_t cell) const;
  std::string_view Texts() const;

  uint32_t count_ = 0;
  // `count_` ends (uint32, host order), then the texts.
  std::string block_;
};

// Collects the texts of one entry as they are read, then hands them to the
// entry's cells in one go; kept from entry to entry so that reading a
// database reuses its memory.
class DbTextCellsBuilder {
 public:
  void Begin() {
    ends_.clear();
    bytes_.clear();
  }
  // Where the next cell's text is appended; `EndCell` closes it.
  std::string &bytes() { return bytes_; }
  void EndCell();
  void FinishInto(DbTextCells &cells) const { cells.AssignFrom(ends_, bytes_); }

 private:
  std::vector<uint32_t> ends_;
  std::string bytes_;
};
