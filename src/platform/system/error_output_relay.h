#pragma once
// A started program's error output through a pipe: what it writes is passed
// on to this program's own error output as it comes, and its first line is
// kept, so that a failure of that program can be told in its own words.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class ErrorOutputRelay {
 public:
  // A relay with its pipe. Without one (no descriptors left) ChildEnd is
  // -1: the program then writes to this program's error output itself, and
  // no line is kept.
  ErrorOutputRelay();
  ~ErrorOutputRelay();
  ErrorOutputRelay(ErrorOutputRelay&& other) noexcept;
  ErrorOutputRelay& operator=(ErrorOutputRelay&&) = delete;
  ErrorOutputRelay(const ErrorOutputRelay&) = delete;
  ErrorOutputRelay& operator=(const ErrorOutputRelay&) = delete;

  // The end the started program writes to; it is closed on this side by
  // CloseChildEnd once the program holds its own copy.
  int ChildEnd() const { return childEnd_; }
  void CloseChildEnd();

  // Passes on what arrives until the output closes or `ended` (asked
  // between reads, every few milliseconds) says the program has ended;
  // what it wrote before it ended is passed on too. Programs it started may
  // still hold the pipe: PassOnRest serves them.
  void PassOnUntil(const std::function<bool()>& ended);
  // Passes on what arrives until every writer has closed the pipe.
  void PassOnRest();

  // The first line that holds more than blanks, its control characters
  // made spaces and its length bounded; "" when none came.
  std::string FirstLine() const { return FirstLineOf(head_); }
  static std::string FirstLineOf(std::string_view text);

 private:
  // Reads what is there now; false once the output is closed or broken.
  bool PassOnAvailable();
  void Take(std::string_view bytes);

  int ownEnd_ = -1;
  int childEnd_ = -1;
  std::string head_;  // the start of the output, for FirstLine
};

}  // namespace platform
