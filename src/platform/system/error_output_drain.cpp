/*
 * Reads a started program's error output from a non-blocking pipe end and keeps only its
 * beginning. Both draining loops wait in poll and then empty the pipe through DrainAvailable,
 * whose false result ends them; Take stores the bytes until the head is full. FirstLineOf later
 * picks a printable line out of that head.
 */
#include "platform/system/error_output_drain.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// How much of the output's start is kept to find the first line in, and
// the longest line told.
constexpr size_t kKeptHead = 4096;
constexpr size_t kLongestLine = 300;
// How often DrainUntil asks whether the program has ended.
constexpr int kEndCheckMilliseconds = 20;

}  // namespace

ErrorOutputDrain::ErrorOutputDrain() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  ownEnd_ = ends[0];
  childEnd_ = ends[1];
  // DrainAvailable reads until nothing is left, which would block on an ordinary descriptor once
  // the pipe is empty. The child's end stays blocking.
  fcntl(ownEnd_, F_SETFL, fcntl(ownEnd_, F_GETFL) | O_NONBLOCK);
}

ErrorOutputDrain::~ErrorOutputDrain() {
  CloseChildEnd();
  if (ownEnd_ != -1) close(ownEnd_);
}

// The moved-from drain is left with -1 for both ends, so its destructor closes nothing.
ErrorOutputDrain::ErrorOutputDrain(ErrorOutputDrain&& other) noexcept
    : ownEnd_(std::exchange(other.ownEnd_, -1)),
      childEnd_(std::exchange(other.childEnd_, -1)),
      head_(std::move(other.head_)) {}

void ErrorOutputDrain::CloseChildEnd() {
  if (childEnd_ != -1) close(std::exchange(childEnd_, -1));
}

// Bytes past the limit are dropped though still read: with 4000 held and 200 arriving, 96 are
// added.
void ErrorOutputDrain::Take(std::string_view bytes) {
  if (head_.size() < kKeptHead) head_.append(bytes.substr(0, kKeptHead - head_.size()));
}

bool ErrorOutputDrain::DrainAvailable() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(ownEnd_, buffer, sizeof buffer);
    if (got > 0) {
      Take(std::string_view(buffer, static_cast<size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

void ErrorOutputDrain::DrainUntil(const std::function<bool()>& ended) {
  if (ownEnd_ == -1) return;
  for (;;) {
    pollfd waiting{ownEnd_, POLLIN, 0};
    const int ready = poll(&waiting, 1, kEndCheckMilliseconds);
    if (ready < 0 && errno != EINTR) return;
    // A timeout or an interrupted poll reads nothing and goes on to ask `ended`.
    if (ready > 0 && !DrainAvailable()) return;
    if (ended()) {
      // What the program wrote is in the pipe by now.
      DrainAvailable();
      return;
    }
  }
}

// CloseChildEnd must come first: while this side holds a writing end, the pipe never reports its
// close and the loop waits forever.
void ErrorOutputDrain::DrainRest() {
  if (ownEnd_ == -1) return;
  for (;;) {
    pollfd waiting{ownEnd_, POLLIN, 0};
    const int ready = poll(&waiting, 1, -1);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0 && !DrainAvailable()) return;
  }
}

std::string ErrorOutputDrain::FirstLineOf(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    // If byte 300 is the second of a character begun at 299, the cut moves back to 299 and the
    // line becomes 302 bytes with its dots.
    if (line.size() > kLongestLine) {
      // Cut at a character's start, so that no UTF-8 character is halved.
      size_t cut = kLongestLine;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      line = line.substr(0, cut) + "...";
    }
    return line;
  }
  return {};
}

}  // namespace platform
