/*
 * Plants an entry of a chosen kind where a small file is expected, and runs work that may block on
 * a named pipe. Planting makes the parent folder first and throws when the file system refuses.
 * The timed run puts the work on a second thread and, past the limit, keeps opening the pipe for
 * writing until the work ends.
 */
#include "stand_ins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

std::string NameOf(StandIn standIn) {
  switch (standIn) {
    case StandIn::Pipe: return "Pipe";
    case StandIn::LinkInside: return "LinkInside";
    case StandIn::LinkOutside: return "LinkOutside";
    case StandIn::DanglingLink: return "DanglingLink";
    case StandIn::Folder: return "Folder";
    case StandIn::Oversized: return "Oversized";
  }
  return "?";
}

namespace {

void WriteFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void PlantStandIn(StandIn standIn, const fs::path& at, const fs::path& outside, std::string_view content,
                  size_t limit) {
  fs::create_directories(at.parent_path());
  const fs::path besideTarget = at.string() + ".target";
  switch (standIn) {
    case StandIn::Pipe:
      if (::mkfifo(at.c_str(), 0600) != 0) throw std::runtime_error("cannot make a pipe at " + at.string());
      break;
    case StandIn::LinkInside:
      WriteFile(besideTarget, content);
      // The link's text is the bare file name, resolved from the link's own folder.
      fs::create_symlink(besideTarget.filename(), at);
      break;
    case StandIn::LinkOutside:
      WriteFile(outside / "target", content);
      fs::create_symlink(outside / "target", at);
      break;
    case StandIn::DanglingLink: fs::create_symlink(outside / "missing", at); break;
    case StandIn::Folder: fs::create_directory(at); break;
    case StandIn::Oversized: {
      std::string bytes(content);
      // With a limit of 4, "ab" becomes "ab" and three newlines, 5 bytes; content longer than that
      // is cut.
      bytes.resize(limit + 1, '\n');
      WriteFile(at, bytes);
      break;
    }
  }
}

void PrintTo(StandIn standIn, std::ostream* out) { *out << NameOf(standIn); }

bool EndsWithin(const std::function<void()>& work, const fs::path& pipe, std::chrono::milliseconds limit) {
  // The future's destructor waits for the thread, so returning early on a timeout would still
  // block.
  std::future<void> done = std::async(std::launch::async, work);
  if (done.wait_for(limit) == std::future_status::ready) {
    // Rethrows here whatever the work threw.
    done.get();
    return true;
  }
  // A reader waits for a writer: one that comes and goes gives it the
  // pipe's end at once. Given again until the work ends, for each read
  // that opens the pipe anew.
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    // Without O_NONBLOCK this open would itself wait for a reader; with it, it fails at once when
    // there is none, and the loop tries again.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  done.get();
  return false;
}

}  // namespace testing_support
