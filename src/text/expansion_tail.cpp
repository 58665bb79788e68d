#include "text/expansion_tail.h"

#include <algorithm>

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
  for (size_t i = bytes.size(); i-- > 0;) {
    const size_t fromEnd = buffer_.size() - (start_ + i);
    if (bytes[i] == ']') brackets_.push_back(fromEnd);
    if (bytes[i] == ':') colons_.push_back(fromEnd);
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
