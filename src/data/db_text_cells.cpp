/*
 * Packs texts into one block and hands out views into it. A cell starts where the one before ends,
 * so no separators are needed and an empty cell repeats the previous end: "ab", "" and "cde" give
 * the ends 2, 2, 5 and the bytes "abcde". Set, Append and Resize unpack the ends, adjust them and
 * let AssignFrom build a new block, so a view taken earlier must not be used after a write. Cell
 * indexes are not checked, so callers must stay below size().
 */
#include "data/db_text_cells.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kEndBytes = sizeof(uint32_t);

// Offsets are 32-bit: an entry's texts together stay below 4 GiB.
uint32_t CheckedOffset(size_t offset) {
  // Cell counts pass through here as well, because count_ is also 32-bit.
  if (offset > UINT32_MAX) throw std::length_error("the texts of a database entry exceed 4 GiB");
  return static_cast<uint32_t>(offset);
}

}  // namespace

DbTextCells::DbTextCells(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) Append(text);
}

uint32_t DbTextCells::EndOf(size_t cell) const {
  uint32_t end = 0;
  // Copied bytewise, since the block is a char buffer and not an array of uint32_t.
  std::memcpy(&end, block_.data() + cell * kEndBytes, kEndBytes);
  return end;
}

std::string_view DbTextCells::Texts() const {
  return std::string_view(block_).substr(static_cast<size_t>(count_) * kEndBytes);
}

std::string_view DbTextCells::operator[](size_t cell) const {
  const uint32_t start = StartOf(cell);
  return Texts().substr(start, EndOf(cell) - start);
}

void DbTextCells::AssignFrom(std::span<const uint32_t> ends, std::string_view bytes) {
  const uint32_t count = CheckedOffset(ends.size());
  // Built beside the old block, so `bytes` may view this object's own texts until the move, and a
  // failed allocation leaves the cells unchanged.
  std::string block;
  block.resize(ends.size() * kEndBytes + bytes.size());
  if (!ends.empty()) std::memcpy(block.data(), ends.data(), ends.size() * kEndBytes);
  if (!bytes.empty()) std::memcpy(block.data() + ends.size() * kEndBytes, bytes.data(), bytes.size());
  block_ = std::move(block);
  count_ = count;
}

void DbTextCells::AssignTexts(std::span<const std::string_view> texts) {
  const uint32_t count = CheckedOffset(texts.size());
  size_t total = 0;
  for (const std::string_view text : texts) total += text.size();
  // Checked before the loop, so the 32-bit running offset cannot wrap.
  CheckedOffset(total);
  std::string block;
  block.resize(texts.size() * kEndBytes + total);
  char* end = block.data();
  char* at = block.data() + texts.size() * kEndBytes;
  uint32_t offset = 0;
  for (const std::string_view text : texts) {
    offset += static_cast<uint32_t>(text.size());
    std::memcpy(end, &offset, kEndBytes);
    end += kEndBytes;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
  block_ = std::move(block);
  count_ = count;
}

void DbTextCells::AssignEmpty(size_t count) {
  count_ = CheckedOffset(count);
  // Zero bytes serve as the ends: each cell ends at 0 and is therefore empty.
  block_.assign(count * kEndBytes, '\0');
}

void DbTextCells::Set(size_t cell, std::string_view text) {
  const std::string_view texts = Texts();
  const uint32_t start = StartOf(cell);
  const uint32_t end = EndOf(cell);
  // Signed, because a shorter text moves the later ends back. With ends 3 and 5, setting cell 0 to
  // "x" gives a growth of -2 and the ends 1 and 3.
  const int64_t growth = static_cast<int64_t>(text.size()) - (end - start);
  CheckedOffset(texts.size() + text.size());
  std::vector<uint32_t> ends(count_);
  for (size_t i = 0; i < count_; ++i) ends[i] = static_cast<uint32_t>(EndOf(i) + (i >= cell ? growth : 0));
  std::string bytes;
  bytes.reserve(texts.size() - (end - start) + text.size());
  bytes.append(texts.substr(0, start)).append(text).append(texts.substr(end));
  AssignFrom(ends, bytes);
}

void DbTextCells::Append(std::string_view text) {
  std::vector<uint32_t> ends(count_ + size_t{1});
  for (size_t i = 0; i < count_; ++i) ends[i] = EndOf(i);
  std::string bytes(Texts());
  bytes.append(text);
  ends.back() = CheckedOffset(bytes.size());
  AssignFrom(ends, bytes);
}

void DbTextCells::Resize(size_t count) {
  if (count == count_) return;
  std::vector<uint32_t> ends(count);
  // Added cells repeat the last end. Ends 2, 5 resized to 4 cells become 2, 5, 5, 5; cut to 1
  // cell, they become 2 and two text bytes are kept.
  for (size_t i = 0; i < count; ++i) ends[i] = i < count_ ? EndOf(i) : (count_ == 0 ? 0 : EndOf(count_ - 1));
  const uint32_t keptBytes = count == 0 ? 0 : ends.back();
  const std::string bytes(Texts().substr(0, keptBytes));
  AssignFrom(ends, bytes);
}

// The end is the number of bytes collected so far, so closing a cell without appending anything
// makes it empty.
void DbTextCellsBuilder::EndCell() { ends_.push_back(CheckedOffset(bytes_.size())); }
