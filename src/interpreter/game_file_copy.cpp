#include "interpreter/game_file_copy.h"

#include <optional>

#include "interpreter/game_path_check.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/files/confined_writes.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/safe_path.h"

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
    platform::WriteWholeFileAt(*to, [in](int fd, std::string&) { return platform::CopyAllBytes(in, fd); }, reason);
    return;
  }
  platform::RemoveFileAt(*to);
}
