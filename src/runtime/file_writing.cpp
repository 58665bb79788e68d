/*
 * Turns text into CR LF form, and writes or reads whole files by one of two ways.
 * ReachInHeldGameFolder first tells whether the folder belongs to the held game folder: if so, the
 * file is reached by name beneath a descriptor, if not, by its joined path. Both forms of
 * WriteFileReplacing end in WriteWholeFileInFolder, the shorter one supplying WriteAllToFile as
 * the writer.
 */
#include "runtime/file_writing.h"

#include "platform/files/small_regular_file.h"
#include "platform/files/whole_file_writer.h"
#include "runtime/safe_path.h"

std::string ToCrLfLineEnds(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // The test for i == 0 comes first so that text[i - 1] never reads before the start. "a\nb\r\n"
    // becomes "a\r\nb\r\n", and converting that again changes nothing.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted.push_back('\r');
    converted.push_back(text[i]);
  }
  return converted;
}

bool WriteAllToFile(int fd, std::string_view bytes) { return platform::WriteAllBytes(fd, bytes); }

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  return WriteFileReplacing(path, bytes, WriteAllToFile);
}

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, const FileChunkWriter& writeAll) {
  std::string reason;
  const auto fill = [&](int fd, std::string&) { return writeAll(fd, bytes); };
  // The reason is dropped here; a caller that needs it calls WriteWholeFileInFolder itself.
  return WriteWholeFileInFolder(path.parent_path(), path.filename().native(), fill, reason) ==
         platform::WholeFileResult::Written;
}

platform::WholeFileResult WriteWholeFileInFolder(const std::filesystem::path& folder, std::string_view name,
                                                 const platform::WholeFileFiller& fill, std::string& reason,
                                                 platform::ExistingTarget existing) {
  const HeldGameFolderReach reach = ReachInHeldGameFolder(folder);
  if (!reach.inHeldFolder) return platform::WriteWholeFile(folder / name, fill, reason, existing);
  // No falling back to the path here: that would leave the held folder and could reach another one
  // now standing at the same path.
  if (!reach.folder) {
    reason = "its folder is not there in the game folder";
    return platform::WholeFileResult::Failed;
  }
  return platform::WriteWholeFileIn(reach.folder->handle.fd(), name, fill, reason, existing);
}

std::optional<std::string> ReadSmallFileInFolder(const std::filesystem::path& folder, const std::string& name,
                                                 size_t limit) {
  const HeldGameFolderReach reach = ReachInHeldGameFolder(folder);
  if (!reach.inHeldFolder) return platform::ReadSmallRegularFile(folder / name, limit);
  if (!reach.folder) return std::nullopt;
  return platform::ReadSmallRegularFileIn(reach.folder->handle.fd(), name, limit);
}
