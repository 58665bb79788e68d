#include "save/save_files.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <system_error>
#include <utility>

#include "platform/files/file_stream.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "runtime/rename_no_replace.h"
#include "runtime/safe_path.h"
#include "save/save_file_pass.h"
#include "save/save_format.h"

namespace {

bool KitFiles() { return platform::HasKit() && platform::TheKit().HasGameFiles(); }

std::string WithSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool InsideGameFolder(const std::filesystem::path& target) {
  return StaysInsideFolder(std::filesystem::path(GameFolder()), target);
}

// The existing file of a save path on disk, or nullopt.
std::optional<std::filesystem::path> DiskFileOf(const std::string& path) {
  const std::string slashed = WithSlashes(path);
  std::optional<std::filesystem::path> found;
  if (KitFiles()) {
    found = platform::TheKit().files().FindOnDisk(slashed);
  } else {
    std::error_code error;
    if (std::filesystem::exists(slashed, error)) found = std::filesystem::path(slashed);
  }
  if (found && !InsideGameFolder(*found)) return std::nullopt;
  return found;
}

std::optional<std::vector<uint8_t>> ReadFromDisk(const std::string& path) {
  const std::string slashed = WithSlashes(path);
  if (KitFiles()) {
    // Inside an archive or on disk; a file on disk must lie in the game folder.
    if (const auto onDisk = platform::TheKit().files().FindOnDisk(slashed); onDisk && !InsideGameFolder(*onDisk))
      return std::nullopt;
    return platform::TheKit().files().ReadWhole(slashed);
  }
  const auto disk = DiskFileOf(path);
  if (!disk) return std::nullopt;
  std::ifstream in(*disk, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

// The save file of a path opened for reading: through the kit's file
// layer when the game's files are open, else straight from the disk.
std::unique_ptr<platform::FileStream> OpenSaveFile(const std::string& path) {
  const std::string slashed = WithSlashes(path);
  if (KitFiles()) {
    platform::GameFiles& files = platform::TheKit().files();
    if (const auto onDisk = files.FindOnDisk(slashed); onDisk && !InsideGameFolder(*onDisk)) return nullptr;
    return files.OpenStream(slashed);
  }
  const auto disk = DiskFileOf(path);
  if (!disk) return nullptr;
  std::string error;
  return platform::FileStream::OpenOnDisk(*disk, error);
}

std::optional<uint64_t> FreeSpaceOf(const std::filesystem::path& folder) {
  struct statvfs info{};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

SaveFileAccess& Installed() {
  static SaveFileAccess access;
  return access;
}

// The folders of the disk path, created below the game folder.
bool CreateFoldersOf(const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  return !error && InsideGameFolder(target);
}

}  // namespace

SaveFileAccess TheSaveFileAccess() {
  SaveFileAccess access = Installed();
  if (!access.read) access.read = ReadFromDisk;
  if (!access.freeSpace) access.freeSpace = FreeSpaceOf;
  if (!access.writeAll) access.writeAll = WriteAllToFile;
  return access;
}

void InstallSaveFileAccess(SaveFileAccess access) { Installed() = std::move(access); }

std::filesystem::path SaveDiskPathForWriting(const std::string& path) {
  const std::string slashed = WithSlashes(path);
  std::filesystem::path target = KitFiles() ? platform::TheKit().files().PathForWriting(slashed)
                                            : std::filesystem::path(slashed);
  if (target.empty() || !target.has_filename() || !InsideGameFolder(target)) return {};
  return target;
}

std::optional<std::vector<uint8_t>> ReadSaveFileBytes(const std::string& path) {
  return TheSaveFileAccess().read(path);
}

std::optional<UnscrambledSaveFile> ReadSaveFileUnscrambled(const std::string& path) {
  if (const auto& installedRead = Installed().read) {
    // An installed reader gives the file whole; its body is unscrambled after.
    std::optional<std::vector<uint8_t>> bytes = installedRead(path);
    if (!bytes) return std::nullopt;
    UnscrambledSaveFile file{std::move(*bytes)};
    file.bodySum = UnscrambleSaveBody(file.bytes);
    return file;
  }
  const std::unique_ptr<platform::FileStream> file = OpenSaveFile(path);
  if (!file) return std::nullopt;
  return ReadAndUnscramble(*file);
}

SaveFileWrite WriteSaveFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  const SaveFileAccess access = TheSaveFileAccess();
  const std::filesystem::path target = SaveDiskPathForWriting(path);
  if (target.empty() || !CreateFoldersOf(target)) return SaveFileWrite::CannotCreate;
  const int64_t needed = static_cast<int64_t>(bytes.size()) - SAVE_TAIL_ALLOWANCE;
  const auto free = access.freeSpace(target.parent_path());
  if (free && needed > 0 && *free < static_cast<uint64_t>(needed)) return SaveFileWrite::NoSpace;
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return WriteFileReplacing(target, view, access.writeAll) ? SaveFileWrite::Written : SaveFileWrite::CannotCreate;
}

bool PrepareSaveFile(const std::string& path) {
  const std::filesystem::path target = SaveDiskPathForWriting(path);
  if (target.empty() || !CreateFoldersOf(target)) return false;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<std::filesystem::path> RenameSaveFile(const std::string& path, const std::string& suffix) {
  const auto disk = DiskFileOf(path);
  if (!disk) return std::nullopt;
  return RenameWithFreeSuffix(*disk, *disk, suffix);
}
