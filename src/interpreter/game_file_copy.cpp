#include "interpreter/game_file_copy.h"

#include <chrono>
#include <optional>

#include "interpreter/game_path_check.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/files/confined_writes.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/safe_path.h"

namespace {

// How often a long copy looks at the window between its pieces.
constexpr auto kLookAtTheWindowEvery = std::chrono::milliseconds(50);

// A copy hears the window's close (and a termination signal) between its
// pieces: it stops there, and the file copied to stays as it was.
class CopyStop {
 public:
  bool operator()() {
    if (!platform::HasKit()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < kLookAtTheWindowEvery) return platform::TheKit().WindowClosing();
    lastLook_ = now;
    // The game runs while its window is inactive: the pump never waits.
    return !platform::TheKit().ProcessMessages();
  }

 private:
  std::chrono::steady_clock::time_point lastLook_ = std::chrono::steady_clock::now();
};

}  // namespace

void CopyGameFile(const std::string& text) {
  const size_t arrows = text.find(">>");
  if (arrows == std::string::npos) {
    ReportError(true, "[Copy Error] Not found \">>\"", BuildErrorLocation(), "");
    return;
  }
  const std::string source = text.substr(0, arrows);
  const std::string destination = text.substr(arrows + 2);
  if (!AcceptGamePath(source)) return;
  const std::optional<platform::WritePlace> to = ConfineGamePlace(destination);
  if (!to) return;
  // The source is opened in the walk that judges its names (only a regular
  // file: nothing that could stall the copy), and copied in pieces: it may
  // be far larger than memory should hold.
  const auto from = OpenConfinedGameFileAsIs(ResolveGamePath(source).native());
  if (from && from->kind == platform::OwnKind::File) {
    std::string reason;
    const int in = from->descriptor.get();
    platform::WriteWholeFileAt(
        *to, [in](int fd, std::string&) { return platform::CopyAllBytes(in, fd, CopyStop()); }, reason);
    return;
  }
  platform::RemoveFileAt(*to);
}
