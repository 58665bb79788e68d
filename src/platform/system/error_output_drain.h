#pragma once
// A started program's error output through a pipe: what it writes is read
// as it comes, so that the program never waits on a full pipe, and its start
// is kept, so that a failure of that program can be told in its own words
// (in the error log); none of it reaches this program's own output.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class ErrorOutputDrain {
 public:
  // A drain with its pipe. Without one (no descriptors left) ChildEnd is
  // -1: the program's error output is then /dev/null, and no line is kept.
  ErrorOutputDrain();
  ~ErrorOutputDrain();
  ErrorOutputDrain(ErrorOutputDrain&& other) noexcept;
  ErrorOutputDrain& operator=(ErrorOutputDrain&&) = delete;
  ErrorOutputDrain(const ErrorOutputDrain&) = delete;
  ErrorOutputDrain& operator=(const ErrorOutputDrain&) = delete;

  // The end the started program writes to; it is closed on this side by
  // CloseChildEnd once the program holds its own copy.
  int ChildEnd() const { return childEnd_; }
  void CloseChildEnd();

  // Reads what arrives until the output closes or `ended` (asked between
  // reads, every few milliseconds) says the program has ended; what it wrote
  // before it ended is read too. Programs it started may still hold the
  // pipe: DrainRest serves them.
  void DrainUntil(const std::function<bool()>& ended);
  // Reads what arrives until every writer has closed the pipe.
  void DrainRest();

  // The first line that holds more than blanks, its control characters
  // made spaces and its length bounded; "" when none came.
  std::string FirstLine() const { return FirstLineOf(head_); }
  static std::string FirstLineOf(std::string_view text);

 private:
  // Reads what is there now; false once the output is closed or broken.
  bool DrainAvailable();
  void Take(std::string_view bytes);

  int ownEnd_ = -1;
  int childEnd_ = -1;
  std::string head_;  // the start of the output, for FirstLine
};

}  // namespace platform
