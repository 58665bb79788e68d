#include "save/save_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <system_error>
#include <utility>

#include "platform/files/confined_writes.h"
#include "platform/files/file_stream.h"
#include "platform/files/whole_file_writer.h"
#include "platform/kit.h"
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

// Where a save path is written: found without regard to case and confined
// to the game folder (no step of it, in any letter case, a link that leads
// out of the folder or to nothing), the folder it lies in held open by the
// walk that judged it, the missing folders made in that walk as asked;
// nullopt for a path that names a folder or is refused.
std::optional<platform::WritePlace> SavePlace(const std::string& path, platform::MissingFolders missing) {
  if (path.empty() || path.back() == '/' || path.back() == '\\') return std::nullopt;
  auto place = PlaceConfinedGamePath(WithSlashes(path), missing);
  if (!place || place->name.empty()) return std::nullopt;
  return place;
}

// The place of a save path with its folders all there (made when missing).
std::optional<platform::WritePlace> SavePlaceForWriting(const std::string& path) {
  auto place = SavePlace(path, platform::MissingFolders::Make);
  if (!place || !place->Ready()) return std::nullopt;
  return place;
}

std::optional<std::vector<uint8_t>> ReadFromDisk(const std::string& path) {
  // Inside an archive or on disk, through the kit's file layer when the
  // game's files are open (it keeps the path in the game folder itself, so
  // the path is checked once), else opened in the walk that confines it.
  if (KitFiles()) return platform::TheKit().files().ReadWhole(WithSlashes(path), SAVE_LARGEST_FILE);
  const auto file = OpenConfinedGameFile(WithSlashes(path));
  if (!file || file->Size() > SAVE_LARGEST_FILE) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
  if (file->ReadAt(0, bytes.data(), file->Size()) != file->Size()) return std::nullopt;
  return bytes;
}

// The save file of a path opened for reading: through the kit's file
// layer when the game's files are open (which confines it), else opened in
// the walk that confines it to the game folder.
std::unique_ptr<platform::FileStream> OpenSaveFile(const std::string& path) {
  if (KitFiles()) return platform::TheKit().files().OpenStream(WithSlashes(path));
  return OpenConfinedGameFile(WithSlashes(path));
}

std::optional<uint64_t> FreeSpaceOf(int folder) {
  struct statvfs info{};
  if (::fstatvfs(folder, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

SaveFileAccess& Installed() {
  static SaveFileAccess access;
  return access;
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
  const std::optional<platform::WritePlace> place = SavePlaceForWriting(path);
  if (!place) return SaveFileWrite::CannotCreate;
  const int64_t needed = static_cast<int64_t>(bytes.size()) - SAVE_TAIL_ALLOWANCE;
  // Asked of the folder the save goes in, held open, never of its path.
  const auto free = access.freeSpace(place->fd());
  if (free && needed > 0 && *free < static_cast<uint64_t>(needed)) return SaveFileWrite::NoSpace;
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto fill = [&](int fd, std::string&) { return access.writeAll(fd, view); };
  std::string reason;
  return platform::WriteWholeFileAt(*place, fill, reason) == platform::WholeFileResult::Written
             ? SaveFileWrite::Written
             : SaveFileWrite::CannotCreate;
}

bool PrepareSaveFile(const std::string& path) {
  const std::optional<platform::WritePlace> place = SavePlaceForWriting(path);
  if (!place) return false;
  struct stat status {};
  // What stands at the name is kept (a folder there is in the way); a link
  // is not followed to see where it leads.
  if (::fstatat(place->fd(), place->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return !S_ISDIR(status.st_mode);
  // Made as every save is written: a new file renamed into place, a link
  // at the name never followed; one that appeared meanwhile is kept.
  std::string reason;
  const auto nothing = [](int, std::string&) { return true; };
  const platform::WholeFileResult made =
      platform::WriteWholeFileAt(*place, nothing, reason, platform::ExistingTarget::Keep);
  return made != platform::WholeFileResult::Failed;
}

std::optional<std::filesystem::path> RenameSaveFile(const std::string& path, const std::string& suffix) {
  const std::optional<platform::WritePlace> place = SavePlace(path, platform::MissingFolders::Keep);
  if (!place || !place->Ready()) return std::nullopt;
  const auto renamed = RenameWithFreeSuffixIn(place->fd(), place->name, suffix);
  if (!renamed) return std::nullopt;
  return place->folder.path / *renamed;
}
