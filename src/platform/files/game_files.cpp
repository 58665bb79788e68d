#include "platform/files/game_files.h"

#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <string>
#include <tuple>

#include "platform/files/descriptors_run_out.h"
#include "platform/files/file_stream.h"
#include "platform/files/folder_listing.h"
#include "platform/files/held_game_folder.h"
#include "platform/files/name_case.h"
#include "platform/files/regular_file.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNotFound = "file not found";
constexpr std::string_view kNoDescriptorLeft = "cannot open: the program has run out of open files (file descriptors)";

// Below this a file is read: a mapping costs a few system calls of its own.
constexpr int64_t kSmallestMappedFile = 64 * 1024;

// The game folder made absolute, against the directory the program started
// in, and lexically normal; from here on every path is built from it.
fs::path AbsoluteFolder(const fs::path& folder) {
  std::error_code error;
  const fs::path absolute = fs::absolute(folder, error);
  return fs::path("/") / JoinParts(PartsOfFolder(error ? folder : absolute));
}

// True when `folder` as it resolves lies outside `gameFolder` as it
// resolves. A folder that does not resolve holds nothing to trust, and
// counts as inside.
bool ResolvesOutside(const fs::path& folder, const fs::path& gameFolder) {
  std::error_code error;
  const fs::path real = fs::canonical(folder, error);
  if (error) return false;
  const fs::path realGame = fs::canonical(gameFolder, error);
  return !PartsBelow(PartsOfFolder(real), PartsOfFolder(error ? gameFolder : realGame)).has_value();
}

}  // namespace

GameFiles::GameFiles(fs::path gameFolder, HandleRegistry& handles)
    : gameFolder_(AbsoluteFolder(gameFolder)),
      gameFolderParts_(PartsOfFolder(gameFolder_)),
      heldFolder_(OwnedDescriptor(HeldFolderAt(gameFolder_) ? DuplicateFolder(*HeldFolderAt(gameFolder_)) : -1)),
      confinement_(GameFolderConfinement()),
      handles_(handles) {}

FolderConfinement GameFiles::GameFolderConfinement() {
  return heldFolder_.valid() ? FolderConfinement(gameFolder_, heldFolder_, &names_)
                             : FolderConfinement(gameFolder_, &names_);
}

GameFiles::~GameFiles() { CloseAll(); }

void GameFiles::TrustFolder(std::string_view folder) {
  auto parts = AbsoluteGamePath(folder, gameFolderParts_);
  if (!parts) return;
  // Inside the game folder it may be a link that leads out: where it
  // resolves is trusted all the same. Names below it are found from the
  // game folder as before.
  trustedFolders_.push_back(fs::path("/") / JoinParts(*parts));
  if (!PartsBelow(*parts, gameFolderParts_)) trustedOutside_.push_back(std::move(*parts));
  TrustAgain();
}

void GameFiles::SetArchiveExtension(std::string extension) {
  archiveExtension_ = ArchiveMounts::ExtensionWithDot(std::move(extension));
  TrustAgain();
}

void GameFiles::SetLinkWalk(LinkWalk walk) {
  linkWalk_ = walk;
  confinement_.SetLinkWalk(walk);
}

void GameFiles::SetStepHook(std::function<void()> hook) {
  stepHook_ = std::move(hook);
  confinement_.SetStepHook(stepHook_);
}

void GameFiles::TrustAgain() {
  confinement_ = GameFolderConfinement();
  confinement_.SetLinkWalk(linkWalk_);
  confinement_.SetStepHook(stepHook_);
  for (const fs::path& folder : trustedFolders_) {
    confinement_.Trust(folder);
    // The folder's own archive is trusted only where the user's naming put
    // it outside the game folder (judged by the folder it lies in, as that
    // resolves; the archive itself is not followed). Inside, the name is
    // one the game ships, judged as every name of the game is: a link
    // there that leads out is refused.
    if (!archiveExtension_.empty() && folder.has_filename() && ResolvesOutside(folder.parent_path(), gameFolder_))
      confinement_.TrustFile(folder.native() + archiveExtension_);
  }
}

std::optional<GameFiles::Location> GameFiles::Locate(std::string_view gamePath) const {
  auto absolute = AbsoluteGamePath(gamePath, gameFolderParts_);
  if (!absolute) return std::nullopt;
  if (auto below = PartsBelow(*absolute, gameFolderParts_))
    return Location{gameFolder_, std::move(*below), Location::Where::InsideGame};
  for (const PathParts& folder : trustedOutside_) {
    if (auto below = PartsBelow(*absolute, folder))
      return Location{fs::path("/") / JoinParts(folder), std::move(*below), Location::Where::InTrustedFolder};
  }
  // A trusted folder's own archive: the same folders above, and the
  // folder's name as given with the extension.
  for (const PathParts& folder : trustedOutside_) {
    if (archiveExtension_.empty() || folder.empty() || absolute->size() != folder.size()) continue;
    const PathParts above(folder.begin(), folder.end() - 1);
    const std::string archive = folder.back() + archiveExtension_;
    if (PartsBelow(*absolute, above) && NamesMatchIgnoringCase(absolute->back(), archive))
      return Location{fs::path("/") / JoinParts(above), {archive}, Location::Where::TrustedArchive};
  }
  return std::nullopt;
}

std::optional<fs::path> GameFiles::FindLoose(const Location& location, EntryKind kind) const {
  if (location.where == Location::Where::TrustedArchive) {
    // Found by its exact name: the folder beside it is not trusted, and is
    // not listed for another spelling.
    const fs::path file = location.base / location.parts.front();
    if (kind == EntryKind::Folder || confinement_.IsLinkLeaving(file) || !IsEntryOfKind(file, EntryKind::File))
      return std::nullopt;
    return file;
  }
  return confinement_.Find(location.base, location.parts, kind);
}

std::optional<ConfinedFile> GameFiles::OpenLoose(const Location& location, LinkAtName link) const {
  if (location.where != Location::Where::TrustedArchive)
    return confinement_.OpenFile(location.base, location.parts, link);
  // Taken as it is given, as the trusted folder beside it is.
  if (!FindLoose(location, EntryKind::File)) return std::nullopt;
  return OpenAsGiven(location.base / location.parts.front(), link);
}

std::optional<ConfinedFolder> GameFiles::FindLooseFolder(const Location& location) const {
  if (location.where == Location::Where::TrustedArchive) return std::nullopt;
  return confinement_.FindFolder(location.base, location.parts);
}

std::optional<ArchiveMounts::Search> GameFiles::ArchiveSearch(const Location& location) const {
  switch (location.where) {
    case Location::Where::InsideGame:
      return ArchiveMounts::Search{gameFolder_, location.parts, false};
    case Location::Where::InTrustedFolder: {
      // From the folder beside the trusted one, so that its own archive
      // counts; the trusted folder's name is taken as it is.
      if (!location.base.has_filename()) return ArchiveMounts::Search{location.base, location.parts, false};
      PathParts parts{location.base.filename().native()};
      parts.insert(parts.end(), location.parts.begin(), location.parts.end());
      return ArchiveMounts::Search{location.base.parent_path(), std::move(parts), true};
    }
    case Location::Where::TrustedArchive:
      break;
  }
  return std::nullopt;
}

std::optional<fs::path> GameFiles::FindOnDisk(std::string_view gamePath) const {
  const auto location = Locate(gamePath);
  if (!location) return std::nullopt;
  return FindLoose(*location, EntryKind::Any);
}

std::optional<FileIdentity> GameFiles::IdentityOf(std::string_view gamePath) {
  // Asked of a name the game loaded from before, between its own reads:
  // what those reads left to tell stays as it was.
  const auto told = std::make_tuple(lastError_, lastRefusal_, notRegular_, noDescriptor_, missing_, tooLarge_);
  const auto found = FindFile(gamePath, Lookup::Open);
  std::tie(lastError_, lastRefusal_, notRegular_, noDescriptor_, missing_, tooLarge_) = told;
  if (!found) return std::nullopt;
  if (found->archived) return IdentityOfArchived(*found->archived);
  // Taken from the file the confined walk opens, never from its path: a
  // name swapped after the walk cannot lend another file's identity.
  return found->disk->kind == OwnKind::File ? IdentityOfOpenFile(found->disk->descriptor.get()) : std::nullopt;
}

std::optional<FileIdentity> GameFiles::IdentityOfArchived(const ArchiveMounts::Hit& hit) {
  const auto number = hit.archive->FileNumber(hit.rest);
  if (!hit.archiveFile || !number) return std::nullopt;
  FileIdentity file = *hit.archiveFile;
  file.entry = *number + 1;
  return file;
}

std::unique_ptr<FileStream> GameFiles::OpenLooseFile(std::string_view gamePath, LinkAtName link) const {
  const auto location = Locate(gamePath);
  auto file = location ? OpenLoose(*location, link) : std::nullopt;
  if (!file) return nullptr;
  std::string error;
  return FileStream::FromOpenFile(std::move(file->descriptor), error);
}

fs::path GameFiles::PathForWriting(std::string_view gamePath) const {
  const auto place = PlaceForWriting(gamePath);
  return place ? place->Path() : fs::path();
}

std::optional<ConfinedFolder> GameFiles::OpenFolderOnDisk(std::string_view gamePath) const {
  const auto location = Locate(gamePath);
  return location ? FindLooseFolder(*location) : std::nullopt;
}

std::optional<WritePlace> GameFiles::PlaceForWriting(std::string_view gamePath, MissingFolders missing) const {
  const auto location = Locate(gamePath);
  if (!location || location->where == Location::Where::TrustedArchive) return std::nullopt;
  return confinement_.PlaceForWriting(location->base, location->parts, missing);
}

std::vector<fs::path> GameFiles::FindEachOnDisk(std::string_view gameFolderPath, const std::vector<std::string>& names,
                                                EntryKind kind) const {
  const auto location = Locate(gameFolderPath);
  const auto folder = location ? FindLooseFolder(*location) : std::nullopt;
  if (!folder) return {};
  std::vector<fs::path> found;
  for (const std::string& name : names) {
    const ConfinedStep step = confinement_.FindStep(*folder, name, kind);
    if (step.outcome == ConfinedStep::Outcome::Found) found.push_back(folder->path / step.name);
  }
  return found;
}

std::optional<std::vector<FolderEntry>> GameFiles::ListOnDisk(std::string_view gameFolderPath,
                                                              const NameEndings* keep) const {
  const auto location = Locate(gameFolderPath);
  const auto folder = location ? FindLooseFolder(*location) : std::nullopt;
  if (!folder) return std::nullopt;
  return ListFolderOnDisk(*folder, confinement_, keep);
}

std::optional<fs::path> GameFiles::RefusedLink(std::string_view gamePath) const {
  const auto location = Locate(gamePath);
  if (!location || location->parts.empty()) return std::nullopt;
  if (location->where == Location::Where::TrustedArchive) {
    const fs::path file = location->base / location->parts.front();
    return confinement_.IsLinkLeaving(file) ? std::optional<fs::path>(file) : std::nullopt;
  }
  return confinement_.FindRefusedLink(location->base, location->parts);
}

std::optional<GameFiles::FoundFile> GameFiles::FindFile(std::string_view gamePath, Lookup lookup) {
  lastRefusal_.clear();
  notRegular_.clear();
  noDescriptor_.clear();
  missing_.clear();
  tooLarge_.reset();
  const auto location = Locate(gamePath);
  if (!location) {
    Fail(kNotFound, gamePath);
    missing_ = gamePath;
    return std::nullopt;
  }
  const auto inArchive = [&]() -> std::optional<ArchiveMounts::Hit> {
    const auto search = ArchiveSearch(*location);
    return search ? archives_.FindFile(confinement_, *search) : std::nullopt;
  };
  const auto onDisk = [&]() -> std::optional<ConfinedFile> {
    if (lookup == Lookup::Open) return OpenLoose(*location);
    const auto path = FindLoose(*location, EntryKind::File);
    return path ? std::optional<ConfinedFile>(ConfinedFile{{}, *path}) : std::nullopt;
  };
  FoundFile found;
  if (archivesFirst_) {
    found.archived = inArchive();
    if (!found.archived) found.disk = onDisk();
  } else {
    found.disk = onDisk();
    if (!found.disk) found.archived = inArchive();
  }
  const std::string archiveError = archives_.TakeOpenError();
  if (found.disk || found.archived) {
    if (!archiveError.empty()) lastError_ = archiveError;
    return found;
  }
  // A named pipe, a device or a socket at the name is told as what it is.
  if (lookup == Lookup::Open && FindLoose(*location, EntryKind::Other)) {
    RefuseNotRegular(gamePath);
    return std::nullopt;
  }
  // A walk that could open no folder or file found nothing, whatever is there.
  if (DescriptorsRunOut()) {
    Fail(kNoDescriptorLeft, gamePath);
    noDescriptor_ = gamePath;
    return std::nullopt;
  }
  Fail(kNotFound, gamePath, archiveError);
  missing_ = gamePath;
  return std::nullopt;
}

void GameFiles::Fail(std::string_view what, std::string_view gamePath, const std::string& reason) {
  lastError_ = std::string(what) + ": " + std::string(gamePath);
  if (!reason.empty()) lastError_ += " (" + reason + ")";
  if (what != kNotFound && what != "folder not found") lastRefusal_ = lastError_;
  tooLarge_.reset();
  missing_.clear();
}

void GameFiles::RefuseForSize(FileSizeRefusal refusal) {
  lastError_ = EnglishRefusalText(refusal);
  lastRefusal_ = lastError_;
  tooLarge_ = std::move(refusal);
}

void GameFiles::RefuseNotRegular(std::string_view gamePath) {
  Fail(kNotRegularFile, gamePath);
  notRegular_ = gamePath;
}

bool GameFiles::FileExists(std::string_view gamePath) { return FindFile(gamePath, Lookup::Look).has_value(); }

bool GameFiles::FolderExists(std::string_view gamePath) {
  const auto location = Locate(gamePath);
  if (!location) return false;
  if (FindLoose(*location, EntryKind::Folder)) return true;
  const auto search = ArchiveSearch(*location);
  const bool inArchive = search && archives_.HasFolder(confinement_, *search);
  const std::string archiveError = archives_.TakeOpenError();
  if (!archiveError.empty()) lastError_ = archiveError;
  return inArchive;
}

std::vector<FolderEntry> GameFiles::List(std::string_view gameFolderPath) {
  const auto location = Locate(gameFolderPath);
  std::optional<std::vector<FolderEntry>> loose;
  std::optional<std::vector<FolderEntry>> archived;
  if (location) {
    if (const auto folder = FindLooseFolder(*location)) loose = ListFolderOnDisk(*folder, confinement_);
    if (const auto search = ArchiveSearch(*location)) archived = archives_.List(confinement_, *search);
  }
  const std::string archiveError = archives_.TakeOpenError();
  if (!loose && !archived) {
    Fail("folder not found", gameFolderPath, archiveError);
    return {};
  }
  if (!archiveError.empty()) lastError_ = archiveError;
  const std::vector<FolderEntry> none;
  const auto& archiveSide = archived ? *archived : none;
  const auto& looseSide = loose ? *loose : none;
  return archivesFirst_ ? MergeFolderEntries(archiveSide, looseSide) : MergeFolderEntries(looseSide, archiveSide);
}

std::optional<std::vector<uint8_t>> GameFiles::ReadArchived(const ArchiveMounts::Hit& hit, std::string_view gamePath) {
  auto bytes = hit.archive->ReadFile(hit.rest);
  // Damage inside an archive is told by the archive's name, not the inner
  // file's alone.
  if (!bytes) Fail("cannot read from archive " + hit.file.native(), gamePath);
  return bytes;
}

std::unique_ptr<FileStream> GameFiles::OpenOnDisk(ConfinedFile file, std::string_view gamePath) {
  std::string error;
  auto stream = FileStream::FromOpenFile(std::move(file.descriptor), error);
  if (stream) return stream;
  if (error == kNotRegularFile) {
    RefuseNotRegular(gamePath);
  } else {
    Fail("cannot open", gamePath, error);
  }
  return nullptr;
}

std::unique_ptr<FileStream> GameFiles::OpenStream(std::string_view gamePath) {
  return OpenStream(gamePath, kLargestDecodedFile);
}

std::unique_ptr<FileStream> GameFiles::OpenStream(std::string_view gamePath, uint64_t largest) {
  return OpenFoundStream(gamePath, largest, false);
}

std::unique_ptr<FileStream> GameFiles::OpenHeldStream(std::string_view gamePath, uint64_t largest) {
  return OpenFoundStream(gamePath, largest, true);
}

std::unique_ptr<FileStream> GameFiles::OpenFoundStream(std::string_view gamePath, uint64_t largest, bool held) {
  auto found = FindFile(gamePath, Lookup::Open);
  if (!found) return nullptr;
  if (found->disk) {
    auto stream = OpenOnDisk(std::move(*found->disk), gamePath);
    return stream && (!held || FitsWholeRead(stream->Size(), largest, gamePath)) ? std::move(stream) : nullptr;
  }
  if (held && !FitsArchivedRead(*found->archived, largest, gamePath)) return nullptr;
  // A file the archive stores as it is reads where it lies, whatever its
  // size; a compressed one is decoded, into memory when the reader may
  // hold it, else as it is read.
  const ArchiveMounts::Hit& hit = *found->archived;
  std::unique_ptr<FileStream> stream = hit.archive->OpenStored(hit.rest);
  if (!stream) {
    const auto size = hit.archive->FileSize(hit.rest);
    if (!size || static_cast<uint64_t>(*size) > largest) {
      stream = OpenDecodedArchived(hit, gamePath);
    } else if (auto bytes = ReadArchived(hit, gamePath)) {
      stream = FileStream::FromMemory(std::move(*bytes));
    }
  }
  // Known by its archive and the number of its stored bytes there, as a
  // loose file by its inode, so that its readers share it whatever name
  // reached it.
  const auto identity = stream ? IdentityOfArchived(hit) : std::nullopt;
  if (identity) stream->SetIdentity(*identity);
  return stream;
}

std::unique_ptr<FileStream> GameFiles::OpenDecodedArchived(const ArchiveMounts::Hit& hit, std::string_view gamePath) {
  if (!FitsArchivedRead(hit, kLargestDecodedEntry, gamePath, true)) return nullptr;
  auto stream = hit.archive->OpenDecoded(hit.rest);
  if (!stream) Fail("cannot read from archive " + hit.file.native(), gamePath);
  return stream;
}

std::optional<std::vector<uint8_t>> GameFiles::ReadWholeStream(const FileStream& stream, std::string_view gamePath,
                                                              uint64_t largest) {
  std::vector<uint8_t> bytes;
  if (!FitsWholeRead(stream.Size(), largest, gamePath) || !ReadStreamInto(stream, bytes, gamePath)) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> GameFiles::ReadWhole(std::string_view gamePath, uint64_t largest) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeInto(gamePath, bytes, largest)) return std::nullopt;
  return bytes;
}

bool GameFiles::ReadWholeInto(std::string_view gamePath, std::vector<uint8_t>& bytes, uint64_t largest) {
  return ReadWholeFile(gamePath, bytes, nullptr, largest);
}

bool GameFiles::ReadWholeInto(std::string_view gamePath, FileBytes& bytes, uint64_t largest) {
  std::vector<uint8_t> storage = bytes.TakeStorage();
  FileBytes mapping;
  const bool read = ReadWholeFile(gamePath, storage, &mapping, largest);
  bytes = mapping.mapped() ? std::move(mapping) : FileBytes(std::move(storage));
  return read;
}

bool GameFiles::FitsWholeRead(int64_t size, uint64_t largest, std::string_view gamePath) {
  return FitsBound(size, largest, gamePath, false);
}

bool GameFiles::FitsBound(int64_t size, uint64_t largest, std::string_view gamePath, bool streamed) {
  if (size < 0 || static_cast<uint64_t>(size) <= largest) return true;
  RefuseForSize({std::string(gamePath), FileSizeRefusal::OverBound{size, largest}, streamed});
  return false;
}

bool GameFiles::FitsArchivedRead(const ArchiveMounts::Hit& hit, uint64_t largest, std::string_view gamePath,
                                 bool streamed) {
  // The size the archive's table gives, checked before the entry is read
  // and decoded (a size beyond 64 bits is as much too large).
  return FitsBound(hit.archive->FileSize(hit.rest).value_or(INT64_MAX), largest, gamePath, streamed);
}

bool GameFiles::ReadWholeFile(std::string_view gamePath, std::vector<uint8_t>& bytes, FileBytes* mapping,
                              uint64_t largest) {
  bytes.clear();
  auto found = FindFile(gamePath, Lookup::Open);
  if (!found) return false;
  if (found->archived) {
    if (!FitsArchivedRead(*found->archived, largest, gamePath)) return false;
    auto archived = ReadArchived(*found->archived, gamePath);
    if (!archived) return false;
    bytes = std::move(*archived);
    return true;
  }
  const auto stream = OpenOnDisk(std::move(*found->disk), gamePath);
  if (!stream || !FitsWholeRead(stream->Size(), largest, gamePath)) return false;
  if (mapping && stream->Size() >= kSmallestMappedFile) {
    if (auto mapped = stream->MapWhole()) {
      *mapping = std::move(*mapped);
      return true;
    }
  }
  return ReadStreamInto(*stream, bytes, gamePath);
}

bool GameFiles::ReadStreamInto(const FileStream& stream, std::vector<uint8_t>& bytes, std::string_view gamePath) {
  try {
    bytes.resize(static_cast<size_t>(stream.Size()));
  } catch (const std::exception&) {  // out of memory, or longer than a vector may be
    bytes.clear();
    RefuseForSize({std::string(gamePath), std::nullopt});
    return false;
  }
  const int64_t got = stream.ReadAt(0, bytes.data(), stream.Size());
  if (got < 0) {
    bytes.clear();
    Fail("cannot read", gamePath);
    return false;
  }
  bytes.resize(static_cast<size_t>(got));  // the file may have got shorter since it was opened
  return true;
}

int GameFiles::Open(std::string_view gamePath) {
  auto stream = OpenStream(gamePath);
  if (!stream) return -1;
  const int handle = handles_.Allocate(*this);
  open_[handle] = std::move(stream);
  return handle;
}

int64_t GameFiles::Size(int handle) const {
  const auto it = open_.find(handle);
  return it == open_.end() ? -1 : it->second->Size();
}

int64_t GameFiles::Read(int handle, void* buffer, int64_t bytes) {
  const auto it = open_.find(handle);
  return it == open_.end() ? -1 : it->second->Read(buffer, bytes);
}

bool GameFiles::Seek(int handle, int64_t offset) {
  const auto it = open_.find(handle);
  return it != open_.end() && it->second->Seek(offset);
}

int64_t GameFiles::Tell(int handle) const {
  const auto it = open_.find(handle);
  return it == open_.end() ? -1 : it->second->Position();
}

bool GameFiles::AtEnd(int handle) const {
  const auto it = open_.find(handle);
  return it == open_.end() || it->second->AtEnd();
}

bool GameFiles::Close(int handle) {
  if (open_.erase(handle) == 0) return false;
  handles_.Forget(handle);
  return true;
}

void GameFiles::CloseAll() {
  for (const auto& [handle, stream] : open_) handles_.Forget(handle);
  open_.clear();
}

void GameFiles::ReleaseHandle(int handle) { open_.erase(handle); }

void GameFiles::SetArchiveReading(ArchiveOpener opener, std::string extension, std::string key, bool archivesFirst) {
  SetArchiveExtension(extension);
  archives_.Configure(std::move(opener), std::move(extension), std::move(key));
  archivesFirst_ = archivesFirst;
}

}  // namespace platform
