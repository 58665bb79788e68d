#include "text/expansion_tail.h"

#include <algorithm>

#include "runtime/text_tokens.h"

void ExpansionTail::Prepend(std::string_view bytes) {
  if (bytes.empty()) return;
  if (start_ < bytes.size()) {
    // Room for this and as much again as the text holds, so that growing
    // costs a constant share of each byte put in.
    const size_t room = bytes.size() + std::max<size_t>(size(), 64);
    std::string grown(room, '\0');
    grown.append(View());
    buffer_ = std::move(grown);
    start_ = room;
  }
  start_ -= bytes.size();
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
  // The marks outside tokens, found walking the bytes from their start (a
  // digit byte of a token may be "]" or ":"), then stacked from the last.
  markScratch_.clear();
  for (size_t i = 0; i < bytes.size();) {
    if (const size_t token = TokenLengthAt(bytes, i); token != 0) {
      i += token;
      continue;
    }
    if (bytes[i] == ']' || bytes[i] == ':') markScratch_.push_back(i);
    ++i;
  }
  for (size_t k = markScratch_.size(); k-- > 0;) {
    const size_t i = markScratch_[k];
    (bytes[i] == ']' ? brackets_ : colons_).push_back(buffer_.size() - (start_ + i));
  }
}

void ExpansionTail::DropFront(size_t count) {
  start_ += std::min(count, size());
  const size_t left = size();
  while (!brackets_.empty() && brackets_.back() > left) brackets_.pop_back();
  while (!colons_.empty() && colons_.back() > left) colons_.pop_back();
}

size_t ExpansionTail::FindMark(const std::vector<size_t>& marks, size_t from) const {
  if (from >= size()) return NOT_FOUND;
  // The nearest mark at or after `from` is the farthest from the end among
  // those at most size() - from from the end.
  const auto past = std::upper_bound(marks.begin(), marks.end(), size() - from);
  if (past == marks.begin()) return NOT_FOUND;
  return size() - *(past - 1);
}

std::string ExpansionTail::Take() {
  std::string text(View());
  buffer_.clear();
  start_ = 0;
  brackets_.clear();
  colons_.clear();
  return text;
}
