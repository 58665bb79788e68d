#include "save/save_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fstream>
#include <system_error>
#include <utility>

#include "data/data_scramble.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "runtime/rename_no_replace.h"
#include "runtime/safe_path.h"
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

// The bytes one read of a save file in pieces asks for: small enough that
// a piece is still in the cache when it is unscrambled.
constexpr size_t SAVE_READ_PIECE = size_t{1} << 17;

// Appends pieces from `readPiece` (bytes read into the given room, 0 at the
// end, below 0 on failure) to `bytes`, sized `size` in the end.
template <typename ReadPiece>
bool AppendPieces(std::vector<uint8_t>& bytes, int64_t size, const SavePieceRead& pieceRead, ReadPiece&& readPiece) {
  if (size < 0) return false;
  bytes.clear();
  try {
    bytes.reserve(static_cast<size_t>(size));
  } catch (const std::exception&) {  // out of memory, or longer than a vector may be
    return false;
  }
  while (bytes.size() < static_cast<size_t>(size)) {
    const size_t at = bytes.size();
    const size_t room = std::min(SAVE_READ_PIECE, static_cast<size_t>(size) - at);
    bytes.resize(at + room);
    const int64_t got = readPiece(bytes.data() + at, room);
    if (got < 0) return false;
    bytes.resize(at + static_cast<size_t>(got));
    if (got == 0) break;
    pieceRead();
  }
  return true;
}

bool ReadFromDiskInPieces(const std::string& path, std::vector<uint8_t>& bytes, const SavePieceRead& pieceRead) {
  const std::string slashed = WithSlashes(path);
  if (KitFiles()) {
    platform::GameFiles& files = platform::TheKit().files();
    if (const auto onDisk = files.FindOnDisk(slashed); onDisk && !InsideGameFolder(*onDisk)) return false;
    const int handle = files.Open(slashed);
    if (handle < 0) return false;
    const bool read = AppendPieces(bytes, files.Size(handle), pieceRead, [&](uint8_t* at, size_t room) {
      return files.Read(handle, at, static_cast<int64_t>(room));
    });
    files.Close(handle);
    return read;
  }
  const auto disk = DiskFileOf(path);
  if (!disk) return false;
  const int fd = ::open(disk->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  const bool read = ::fstat(fd, &info) == 0 &&
                    AppendPieces(bytes, static_cast<int64_t>(info.st_size), pieceRead, [&](uint8_t* at, size_t room) {
                      ssize_t got;
                      do got = ::read(fd, at, room);
                      while (got < 0 && errno == EINTR);
                      return static_cast<int64_t>(got);
                    });
  ::close(fd);
  return read;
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
  if (!access.readInPieces) {
    if (access.read) {
      access.readInPieces = [read = access.read](const std::string& path, std::vector<uint8_t>& bytes,
                                                 const SavePieceRead& pieceRead) {
        std::optional<std::vector<uint8_t>> whole = read(path);
        if (!whole) return false;
        bytes = std::move(*whole);
        pieceRead();
        return true;
      };
    } else {
      access.readInPieces = ReadFromDiskInPieces;
    }
  }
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
  UnscrambledSaveFile file;
  std::vector<uint8_t>& bytes = file.bytes;
  std::optional<PiecewiseScramble> body;
  size_t plainUpTo = SAVE_HEADER_SIZE;
  // Unscrambles what has come of the body since the last piece: whole
  // spans of the scramble's strides, or (`last`) everything.
  const auto unscrambleArrived = [&](bool last) {
    if (bytes.size() < static_cast<size_t>(SAVE_HEADER_SIZE)) return;
    if (!body) {
      const uint8_t seeds[3] = {bytes[SAVE_SEED_A_OFFSET], bytes[SAVE_SEED_B_OFFSET], bytes[SAVE_SEED_C_OFFSET]};
      body.emplace(seeds, false);
    }
    size_t end = bytes.size();
    if (!last) end = plainUpTo + (end - plainUpTo) / SCRAMBLE_STRIDES_SPAN * SCRAMBLE_STRIDES_SPAN;
    body->Next(bytes.data() + plainUpTo, end - plainUpTo);
    plainUpTo = end;
  };
  if (!TheSaveFileAccess().readInPieces(path, bytes, [&] { unscrambleArrived(false); })) return std::nullopt;
  unscrambleArrived(true);
  file.bodySum = body ? body->Sum() : 0;
  return file;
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
