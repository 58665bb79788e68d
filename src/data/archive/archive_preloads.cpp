#include "data/archive/archive_preloads.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "data/archive/archive_handle.h"
#include "platform/files/file_stream.h"
#include "platform/files/path_lookup.h"
#include "platform/system/step_stops.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

// The piece of an archive read at once while it is preloaded.
constexpr uint64_t kPreloadPiece = 8 << 20;

// Preloaded archives are known by the file they were read from (its device
// and inode), whatever name reaches it: the opener tells the file by the
// descriptor it was handed, never by a path, and a file put in an archive's
// place since is another file.
using FileKey = std::pair<uint64_t, uint64_t>;

std::optional<FileKey> KeyOf(const std::optional<platform::FileIdentity>& identity) {
  if (!identity) return std::nullopt;
  return FileKey{identity->device, identity->inode};
}

// The archive file as it is spelled on disk, for the callers that name an
// archive by its path (the tools, the tests): game data name files without
// regard to case, so the last name is matched that way when it is not found
// as given.
fs::path OnDisk(const fs::path& file) {
  std::error_code error;
  if (fs::exists(file, error)) return file;
  const auto name =
      platform::FindEntryIgnoringCase(file.parent_path(), file.filename().string(), platform::EntryKind::File);
  return name ? file.parent_path() / *name : file;
}

// The key of the archive file a caller names by its path, from the file
// opened there.
std::optional<FileKey> KeyOfPath(const fs::path& file) {
  std::string error;
  const auto opened = platform::FileStream::OpenOnDisk(OnDisk(file), error);
  return opened ? KeyOf(opened->Identity()) : std::nullopt;
}

struct Image {
  std::shared_ptr<ArchiveHandle> archive;
  uint64_t bytes = 0;
};

// Lends a shared archive to the game file system, which owns what it opens.
class SharedArchive : public platform::ArchiveSource {
 public:
  explicit SharedArchive(std::shared_ptr<ArchiveHandle> archive) : archive_(std::move(archive)) {}
  std::optional<int64_t> FileSize(std::string_view relative) override { return archive_->FileSize(relative); }
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view relative) override {
    return archive_->ReadFile(relative);
  }
  std::unique_ptr<platform::FileStream> OpenStored(std::string_view relative) override {
    return archive_->OpenStored(relative);
  }
  std::unique_ptr<platform::FileStream> OpenDecoded(std::string_view relative) override {
    return archive_->OpenDecoded(relative);
  }
  bool FolderExists(std::string_view relative) override { return archive_->FolderExists(relative); }
  std::vector<platform::FolderEntry> List(std::string_view relativeFolder) override {
    return archive_->List(relativeFolder);
  }

 private:
  std::shared_ptr<ArchiveHandle> archive_;
};

}  // namespace

struct ArchivePreloads::Shared {
  std::string keyText;
  std::string paddingText;
  mutable std::mutex lock;
  std::map<FileKey, Image> images;
};

ArchivePreloads::ArchivePreloads(std::string keyText, std::string paddingText) : shared_(std::make_shared<Shared>()) {
  shared_->keyText = std::move(keyText);
  shared_->paddingText = std::move(paddingText);
}

ArchivePreloads::~ArchivePreloads() { ReleaseAll(); }

bool ArchivePreloads::PreloadArchive(const fs::path& given, std::string& error) {
  const auto opened = platform::FileStream::OpenOnDisk(OnDisk(given), error);
  return opened && PreloadArchive(given, *opened, error);
}

bool ArchivePreloads::PreloadArchive(const fs::path& given, const platform::FileStream& opened, std::string& error) {
  const std::optional<FileKey> key = KeyOf(opened.Identity());
  if (!key) {
    error = "cannot tell which file the archive " + given.string() + " is";
    return false;
  }
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    if (shared_->images.contains(*key)) return true;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  try {
    bytes->resize(static_cast<size_t>(opened.Size()));
  } catch (const std::bad_alloc&) {
    error = "not enough memory to preload the archive";
    return false;
  }
  // Read in pieces, so that a termination signal is heard between them.
  for (uint64_t offset = 0; offset < bytes->size(); offset += kPreloadPiece) {
    if (platform::StopBeforeStep(platform::StoppableWork::ArchivePreload)) {
      error = "stopped by a termination signal";
      return false;
    }
    const uint64_t length = std::min<uint64_t>(kPreloadPiece, bytes->size() - offset);
    const auto piece = static_cast<int64_t>(length);
    if (opened.ReadAt(static_cast<int64_t>(offset), bytes->data() + offset, piece) != piece) {
      error = "cannot read the archive";
      return false;
    }
  }
  std::shared_ptr<ArchiveHandle> archive =
      ArchiveHandle::Open(ArchiveInMemory(bytes), shared_->keyText, shared_->paddingText, error);
  if (!archive) return false;
  archive->UnkeyContentsInPlace(*bytes);
  const std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->images[*key] = Image{std::move(archive), bytes->size()};
  return true;
}

void ArchivePreloads::ReleaseArchive(const fs::path& file) {
  const std::optional<FileKey> key = KeyOfPath(file);
  const std::lock_guard<std::mutex> hold(shared_->lock);
  if (key) shared_->images.erase(*key);
}

void ArchivePreloads::ReleaseAll() {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->images.clear();
}

bool ArchivePreloads::IsPreloaded(const fs::path& file) const {
  const std::optional<FileKey> key = KeyOfPath(file);
  const std::lock_guard<std::mutex> hold(shared_->lock);
  return key && shared_->images.contains(*key);
}

uint64_t ArchivePreloads::PreloadedBytes() const {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  uint64_t total = 0;
  for (const auto& [path, image] : shared_->images) total += image.bytes;
  return total;
}

platform::ArchiveOpener ArchivePreloads::Opener() const {
  const std::weak_ptr<Shared> weak = shared_;
  return [weak, padding = shared_->paddingText](const fs::path& /*file*/, platform::OwnedDescriptor opened,
                                                const std::string& keyText,
                                                std::string& error) -> std::unique_ptr<platform::ArchiveSource> {
    const std::optional<FileKey> key = KeyOf(platform::IdentityOfOpenFile(opened.get()));
    if (const auto shared = weak.lock(); shared && key) {
      const std::lock_guard<std::mutex> hold(shared->lock);
      const auto it = shared->images.find(*key);
      if (it != shared->images.end() && keyText == shared->keyText) {
        return std::make_unique<SharedArchive>(it->second.archive);
      }
    }
    return OpenArchiveHandle(std::move(opened), keyText, padding, error);
  };
}

}  // namespace archive
