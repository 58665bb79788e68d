#pragma once
// The part of a text from the escape code being worked to the end, as the
// expander builds it: codes are worked from the last to the first, so the
// text only ever changes at its front (original bytes and replacements are
// put in front, a worked code is taken off the front). The bytes sit at the
// end of a buffer with room before them, and the "]" and ":" the expander
// looks for are kept in two stacks, so that every step costs only the bytes
// it touches and a whole expansion stays linear in the text. A "]" or ":"
// inside a token (a digit byte) is no mark: each piece put in front is
// walked from its start by the token rule of runtime/text_tokens.h.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ExpansionTail {
 public:
  static constexpr size_t NOT_FOUND = std::string_view::npos;

  std::string_view View() const { return std::string_view(buffer_).substr(start_); }
  size_t size() const { return buffer_.size() - start_; }

  void Prepend(std::string_view bytes);
  void DropFront(size_t count);
  // The code at the front, `count` bytes long, replaced by `replacement`.
  void ReplaceFront(size_t count, std::string_view replacement) {
    DropFront(count);
    Prepend(replacement);
  }

  // The offset of the first "]" (or ":") at or after offset `from`, or NOT_FOUND.
  size_t FindBracket(size_t from) const { return FindMark(brackets_, from); }
  size_t FindColon(size_t from) const { return FindMark(colons_, from); }

  // Hands the text over and leaves the tail empty.
  std::string Take();

 private:
  size_t FindMark(const std::vector<size_t>& marks, size_t from) const;

  std::string buffer_;
  size_t start_ = 0;
  // Each mark as its distance from the end of the buffer (1 for the last
  // byte); the stacks grow as bytes are put in front, so they are sorted.
  std::vector<size_t> brackets_;
  std::vector<size_t> colons_;
  std::vector<size_t> markScratch_;
};
