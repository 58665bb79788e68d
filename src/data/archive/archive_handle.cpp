#include "data/archive/archive_handle.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>

#include "data/archive/byte_order.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/huffman_decoder.h"
#include "data/archive/kept_decodes.h"
#include "data/archive/lz_decoder.h"
#include "data/archive/stored_entry_source.h"
#include "platform/files/unnamed_file.h"

namespace archive {

namespace {

// A decoded header table takes 72 bytes and a name (some tens of bytes) a
// file: 64 MiB is over half a million files, far more than any game ships.
constexpr uint32_t kLargestHeaderTable = 64 * 1024 * 1024;

std::atomic<uint64_t> g_decodesStarted = 0;

// Counts a decode of a run about to start.
void NoteDecode(const StoredLayout& layout) {
  if (layout.lz || layout.huffman) ++g_decodesStarted;
}

}  // namespace

ArchiveHandle::ArchiveHandle() : owner_(KeptDecodes::NewOwner()) {}

ArchiveHandle::~ArchiveHandle() { KeptDecodes::Shared().Forget(owner_); }

std::unique_ptr<ArchiveHandle> ArchiveHandle::Open(std::unique_ptr<ArchiveStorage> storage, std::string_view keyText,
                                                   std::string_view paddingText, std::string& error) {
  std::vector<uint8_t> headerBytes(kArchiveHeaderSize);
  if (!storage->ReadAt(0, headerBytes)) {
    error = "not an archive";
    return nullptr;
  }
  const auto header = ParseArchiveHeader(headerBytes, error);
  if (!header) return nullptr;
  std::unique_ptr<ArchiveHandle> archive(new ArchiveHandle);
  archive->storage_ = std::move(storage);
  archive->header_ = *header;
  archive->keyText_ = EffectiveKeyText(keyText, paddingText);
  archive->paddingText_ = std::string(paddingText);
  archive->contentsKeyed_ = header->Keyed();
  try {
    if (!archive->ReadTable(error)) return nullptr;
  } catch (const std::bad_alloc&) {
    error = "damaged header table: sizes beyond memory";
    return nullptr;
  } catch (const std::length_error&) {
    error = "damaged header table: sizes beyond memory";
    return nullptr;
  }
  return archive;
}

bool ArchiveHandle::ReadTable(std::string& error) {
  if (header_.tableSize > kLargestHeaderTable) {
    error = "damaged archive: a header table of " + std::to_string(header_.tableSize) + " bytes";
    return false;
  }
  const uint64_t archiveSize = storage_->Size();
  if (header_.tableStart > archiveSize) {
    error = "damaged archive: header table outside the file";
    return false;
  }
  std::vector<uint8_t> stored;
  if (!ReadStoredTable(archiveSize - header_.tableStart, stored, error)) return false;
  if (header_.Keyed()) ApplyArchiveKey(stored, 0, CreateArchiveKey(keyText_, paddingText_));
  std::optional<std::vector<uint8_t>> table = std::move(stored);
  if (header_.TableCompressed()) {
    // A wrong key gives garbage here, which the decoders' checks turn away.
    const auto lzSize = ArchiveHuffmanDecodedSize(*table);
    const auto lz = lzSize ? DecodeArchiveHuffman(*table, *lzSize) : std::nullopt;
    table = lz ? DecodeArchiveLz(*lz, header_.tableSize) : std::nullopt;
    if (!table) {
      error = "damaged header table, or a wrong key";
      return false;
    }
  }
  auto index = ArchiveIndex::Parse(*table, header_.fileTableOffset, header_.directoryTableOffset, header_.codePage, error);
  if (!index) return false;
  index_ = std::move(*index);
  fileKeys_.reserve(index_.EntryCount());
  for (size_t entry = 0; entry < index_.EntryCount(); ++entry) {
    const auto names = index_.KeyNames(static_cast<int>(entry));
    fileKeys_.push_back(CreateFileKey(keyText_, names, paddingText_));
  }
  NumberBodies();
  return true;
}

void ArchiveHandle::NumberBodies() {
  // Entries that read the same stored run the same way (its place, the
  // sizes of its stages and, for keyed contents, the key) give the same
  // bytes: one file under several names, known by the first of them.
  using Body = std::tuple<uint64_t, uint64_t, uint64_t, uint64_t, ArchiveKey>;
  std::map<Body, int> first;
  bodyEntry_.resize(index_.EntryCount());
  for (size_t entry = 0; entry < index_.EntryCount(); ++entry) {
    const ArchiveFileEntry& file = index_.Entry(static_cast<int>(entry));
    bodyEntry_[entry] = static_cast<int>(entry);
    if (file.isFolder) continue;
    const Body body{file.dataAddress, file.size, file.lzSize, file.huffmanSize,
                    contentsKeyed_ ? fileKeys_[entry] : ArchiveKey{}};
    bodyEntry_[entry] = first.emplace(body, static_cast<int>(entry)).first->second;
  }
}

bool ArchiveHandle::ReadStoredTable(uint64_t rest, std::vector<uint8_t>& stored, std::string& error) const {
  auto readAt = [&](uint64_t offset, uint64_t count) {
    stored.resize(static_cast<size_t>(offset + count));
    if (storage_->ReadAt(header_.tableStart + offset, std::span(stored).subspan(static_cast<size_t>(offset)))) return true;
    error = "cannot read the header table";
    return false;
  };
  if (!header_.TableCompressed()) {
    if (header_.tableSize > rest) {
      error = "damaged archive: header table outside the file";
      return false;
    }
    return readAt(0, header_.tableSize);
  }
  // A compressed table is stored from its start to the end of the file, but
  // its decoders stop where it ends: only as much is read as they can take,
  // which the Huffman block's header (unkeyed on a copy) tells, so that
  // anything after the table costs nothing.
  if (!readAt(0, std::min<uint64_t>(rest, kLongestArchiveHuffmanHeader))) return false;
  std::vector<uint8_t> head = stored;
  if (header_.Keyed()) ApplyArchiveKey(head, 0, CreateArchiveKey(keyText_, paddingText_));
  // The LZ stream of a table of T bytes is at most 2 T + 9 bytes long (its
  // header, and no code gives fewer bytes than half its own length).
  const auto lzSize = ArchiveHuffmanDecodedSize(head);
  const auto limit = ArchiveHuffmanBlockLimit(head);
  if (!lzSize || !limit || *lzSize > uint64_t{header_.tableSize} * 2 + kLzHeaderSize) {
    error = "damaged header table, or a wrong key";
    return false;
  }
  const uint64_t length = std::min(rest, *limit);
  return length <= stored.size() || readAt(stored.size(), length - stored.size());
}

std::optional<ArchiveHandle::StoredRun> ArchiveHandle::RunOf(int entry) const {
  const ArchiveFileEntry& file = index_.Entry(entry);
  const auto layout = LayoutOf(file, header_.huffmanExtent);
  if (!layout) return std::nullopt;
  const uint64_t archiveSize = storage_->Size();
  if (header_.dataStart > archiveSize ||
      !RangeFits(archiveSize - header_.dataStart, file.dataAddress, layout->storedLength)) {
    return std::nullopt;
  }
  return StoredRun{header_.dataStart + file.dataAddress, *layout};
}

std::optional<std::vector<uint8_t>> ArchiveHandle::ReadEntry(int entry) const {
  const auto run = RunOf(entry);
  if (!run) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(run->layout.storedLength));
  if (!storage_->ReadAt(run->offset, bytes)) return std::nullopt;
  const ArchiveFileEntry& file = index_.Entry(entry);
  if (contentsKeyed_) ApplyArchiveKey(bytes, file.size, fileKeys_[static_cast<size_t>(entry)]);
  NoteDecode(run->layout);
  return DecodeStoredRun(std::move(bytes), run->layout, file.size);
}

int ArchiveHandle::FindFile(std::string_view relative) const {
  const int entry = index_.Find(relative);
  return entry >= 0 && !index_.Entry(entry).isFolder ? entry : -1;
}

std::optional<int64_t> ArchiveHandle::FileSize(std::string_view relative) {
  const int entry = FindFile(relative);
  if (entry < 0 || index_.Entry(entry).size > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<int64_t>(index_.Entry(entry).size);
}

std::optional<std::vector<uint8_t>> ArchiveHandle::ReadFile(std::string_view relative) {
  const int entry = FindFile(relative);
  if (entry < 0) return std::nullopt;
  return ReadEntry(entry);
}

std::unique_ptr<platform::FileStream> ArchiveHandle::OpenStored(std::string_view relative) {
  const int entry = FindFile(relative);
  if (entry < 0) return nullptr;
  const auto run = RunOf(entry);
  const uint64_t size = index_.Entry(entry).size;
  if (!run || run->layout.lz || run->layout.huffman || size > static_cast<uint64_t>(INT64_MAX)) return nullptr;
  std::optional<ArchiveKey> key;
  if (contentsKeyed_) key = fileKeys_[static_cast<size_t>(entry)];
  return platform::FileStream::FromSource(std::make_unique<StoredEntrySource>(storage_, run->offset, size, key),
                                          static_cast<int64_t>(size));
}

std::unique_ptr<platform::FileStream> ArchiveHandle::OpenDecoded(std::string_view relative) {
  const int entry = FindFile(relative);
  if (entry < 0) return nullptr;
  const uint64_t size = index_.Entry(entry).size;
  const auto run = RunOf(entry);
  if (size > static_cast<uint64_t>(INT64_MAX) || !run) return nullptr;
  std::optional<ArchiveKey> key;
  if (contentsKeyed_) key = fileKeys_[static_cast<size_t>(entry)];
  // The decode, and what makes it again for a stream that gave it back,
  // hold what they read from, not the archive, which may be dropped before
  // its streams.
  const KeptDecodes::Make make = [storage = storage_, start = run->offset, layout = run->layout, size,
                                  key](bool onDisk) -> std::shared_ptr<DecodedEntrySource> {
    DecodedEntrySource::Restart restart = [storage, start, layout, size, key](bool& readFailed) {
      const StoredRunReader read = [storage, start, size, key, &readFailed](uint64_t offset, std::span<uint8_t> out) {
        if (!storage->ReadAt(start + offset, out)) {
          readFailed = true;
          return false;
        }
        // A file is keyed from the position of its size on.
        if (key) ApplyArchiveKey(out, size + offset, *key);
        return true;
      };
      NoteDecode(layout);
      return PullStoredRun(read, layout, size);
    };
    auto source = std::make_shared<DecodedEntrySource>(
        std::move(restart), size,
        onDisk ? platform::TemporaryFolders() : std::vector<std::filesystem::path>{});
    // A run whose stages do not even start is refused at once.
    return source->Start() ? source : nullptr;
  };
  auto reader = KeptDecodes::Shared().Open(owner_, bodyEntry_[static_cast<size_t>(entry)], make);
  if (!reader) return nullptr;
  return platform::FileStream::FromSource(std::move(reader), static_cast<int64_t>(size));
}

uint64_t ArchiveHandle::DecodesStarted() { return g_decodesStarted.load(); }

std::optional<uint64_t> ArchiveHandle::FileNumber(std::string_view relative) {
  // The first entry of the table that reads the file's stored bytes: every
  // spelling that finds the file finds it, and so does every other name of
  // its bytes.
  const int entry = FindFile(relative);
  return entry >= 0 ? std::optional<uint64_t>(static_cast<uint64_t>(bodyEntry_[static_cast<size_t>(entry)]))
                    : std::nullopt;
}

bool ArchiveHandle::FolderExists(std::string_view relative) {
  const int entry = index_.Find(relative);
  return entry == ArchiveIndex::kRootEntry || (entry >= 0 && index_.Entry(entry).isFolder);
}

std::vector<platform::FolderEntry> ArchiveHandle::List(std::string_view relativeFolder) {
  const int entry = index_.Find(relativeFolder);
  int folder = -1;
  if (entry == ArchiveIndex::kRootEntry) folder = ArchiveIndex::kRoot;
  if (entry >= 0 && index_.Entry(entry).isFolder) folder = index_.Entry(entry).folder;
  std::vector<platform::FolderEntry> listing;
  if (folder < 0) return listing;
  for (const int child : index_.FolderEntries(folder)) {
    const ArchiveFileEntry& item = index_.Entry(child);
    const auto size = item.isFolder ? 0 : static_cast<int64_t>(std::min<uint64_t>(item.size, INT64_MAX));
    listing.push_back({item.name, item.isFolder, size});
  }
  return listing;
}

void ArchiveHandle::UnkeyContentsInPlace(std::vector<uint8_t>& image) {
  if (!contentsKeyed_ || image.size() != storage_->Size()) return;
  for (size_t entry = 0; entry < index_.EntryCount(); ++entry) {
    if (index_.Entry(static_cast<int>(entry)).isFolder) continue;
    const auto run = RunOf(static_cast<int>(entry));
    if (!run) continue;  // damaged entries fail when read, as from disk
    std::span<uint8_t> bytes(image.data() + run->offset, static_cast<size_t>(run->layout.storedLength));
    ApplyArchiveKey(bytes, index_.Entry(static_cast<int>(entry)).size, fileKeys_[entry]);
  }
  contentsKeyed_ = false;
}

std::unique_ptr<ArchiveHandle> OpenArchiveHandle(platform::OwnedDescriptor file, std::string_view keyText,
                                                 std::string_view paddingText, std::string& error) {
  auto storage = OpenArchiveFile(std::move(file), error);
  if (!storage) return nullptr;
  return ArchiveHandle::Open(std::move(storage), keyText, paddingText, error);
}

}  // namespace archive
