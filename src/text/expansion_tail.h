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
//
// A tail may be given a bound: the text it ends up as is kept to at most
// that many bytes. Bytes put in front push the end of the tail out once it
// holds twice the bound (it is then cut back to the bound, at whole tokens
// and characters), and a piece as long as the bound pushes out all the rest,
// so what the tail holds and what one step costs stay within the bound
// whatever the values put in.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class ExpansionTail {
 public:
  static constexpr size_t NOT_FOUND = std::string_view::npos;
  static constexpr size_t NO_BOUND = std::string_view::npos;

  explicit ExpansionTail(size_t bound = NO_BOUND) : bound_(bound) {}

  std::string_view View() const { return std::string_view(buffer_).substr(start_); }
  size_t size() const { return buffer_.size() - start_; }
  size_t Bound() const { return bound_; }

  void Prepend(std::string_view bytes);
  void DropFront(size_t count);
  // The code at the front, `count` bytes long, replaced by `replacement`.
  void ReplaceFront(size_t count, std::string_view replacement) {
    DropFront(count);
    replacedBytes_ += replacement.size();
    Prepend(replacement);
  }
  // The bytes that replacements have put in since the tail was made.
  size_t ReplacedBytes() const { return replacedBytes_; }

  // The offset of the first "]" (or ":") at or after offset `from`, or NOT_FOUND.
  size_t FindBracket(size_t from) const { return FindMark(brackets_, from); }
  size_t FindColon(size_t from) const { return FindMark(colons_, from); }

  // Hands the text over, cut to the bound, and leaves the tail empty.
  std::string Take();
  // True once the bound has cut anything off (Take does not clear it).
  bool WasCut() const { return cut_; }
  void NoteCut() { cut_ = true; }

 private:
  size_t FindMark(const std::deque<size_t>& marks, size_t from) const;
  // Keeps the first `count` bytes at most, ending at a whole token or character.
  void KeepFront(size_t count);
  void DropBack(size_t count);

  std::string buffer_;
  size_t start_ = 0;
  size_t bound_;
  bool cut_ = false;
  size_t replacedBytes_ = 0;
  // Bytes cut off the end so far: each mark is stored as its distance from
  // the end of the buffer (1 for the last byte) plus the bytes cut off when
  // it was stored, so a cut leaves the marks before it as they are. The
  // stacks grow as bytes are put in front, so they are sorted; a cut drops
  // marks from their low end.
  size_t droppedBack_ = 0;
  std::deque<size_t> brackets_;
  std::deque<size_t> colons_;
  std::vector<size_t> markScratch_;
};
