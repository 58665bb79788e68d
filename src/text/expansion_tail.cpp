#include "text/expansion_tail.h"

#include <algorithm>

#include "runtime/text_tokens.h"
#include "text/text_cut.h"

void ExpansionTail::Prepend(std::string_view bytes) {
  if (bytes.empty()) return;
  if (bytes.size() >= bound_ && bytes.size() + size() > bound_) {
    // Nothing after this piece could stay within the bound.
    DropBack(size());
    bytes = bytes.substr(0, WholeUnitsWithin(bytes, bound_));
    cut_ = true;
  }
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
    (bytes[i] == ']' ? brackets_ : colons_).push_back(buffer_.size() - (start_ + i) + droppedBack_);
  }
  if (bound_ != NO_BOUND && size() / 2 > bound_) KeepFront(bound_);
}

void ExpansionTail::DropFront(size_t count) {
  start_ += std::min(count, size());
  const size_t left = size() + droppedBack_;
  while (!brackets_.empty() && brackets_.back() > left) brackets_.pop_back();
  while (!colons_.empty() && colons_.back() > left) colons_.pop_back();
}

void ExpansionTail::KeepFront(size_t count) {
  if (size() <= count) return;
  DropBack(size() - WholeUnitsWithin(View(), count));
  cut_ = true;
}

void ExpansionTail::DropBack(size_t count) {
  if (count == 0) return;
  buffer_.resize(buffer_.size() - count);
  droppedBack_ += count;
  while (!brackets_.empty() && brackets_.front() <= droppedBack_) brackets_.pop_front();
  while (!colons_.empty() && colons_.front() <= droppedBack_) colons_.pop_front();
}

size_t ExpansionTail::FindMark(const std::deque<size_t>& marks, size_t from) const {
  if (from >= size()) return NOT_FOUND;
  // The nearest mark at or after `from` is the farthest from the end among
  // those at most size() - from from the end.
  const auto past = std::upper_bound(marks.begin(), marks.end(), size() - from + droppedBack_);
  if (past == marks.begin()) return NOT_FOUND;
  return size() + droppedBack_ - *(past - 1);
}

std::string ExpansionTail::Take() {
  KeepFront(bound_);
  std::string text(View());
  buffer_.clear();
  start_ = 0;
  droppedBack_ = 0;
  brackets_.clear();
  colons_.clear();
  return text;
}
