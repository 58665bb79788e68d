#pragma once
// The game file system: every file the game names is found below the game
// folder, with "\" and "/" both separating and names matched without regard
// to letter case, as the game data (written on Windows) expects. Archives of
// a given extension and key stand in for the folder of the same name.
// Nothing here changes the process's current directory.
//
// A name the game gives resolves inside the game folder or names nothing:
// a name that lies outside it (absolute, or climbing out with ".."), and a
// name that leaves it through a symbolic link (see FolderConfinement) read
// as a missing file. The game folder itself, and a data folder the user
// names (TrustFolder) with its own archive beside it outside the game
// folder, are taken as they are given.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/archive_mounts.h"
#include "platform/files/archive_source.h"
#include "platform/files/file_size_refusal.h"
#include "platform/files/file_stream.h"
#include "platform/files/folder_confinement.h"
#include "platform/files/folder_listing.h"
#include "platform/files/game_path.h"
#include "platform/files/path_lookup.h"
#include "platform/files/regular_file.h"
#include "platform/handles/handle_registry.h"

namespace platform {

class FileBytes;
class FileStream;

class GameFiles : public HandleOwner {
 public:
  GameFiles(std::filesystem::path gameFolder, HandleRegistry& handles);
  ~GameFiles() override;
  GameFiles(const GameFiles&) = delete;
  GameFiles& operator=(const GameFiles&) = delete;

  // Absolute and lexically normal.
  const std::filesystem::path& GameFolder() const { return gameFolder_; }

  // A folder the user named (the data folder given on the command line),
  // relative to the game folder or absolute: names below it resolve inside
  // it (or inside the game folder) as names below the game folder do, even
  // where it lies outside the game folder, and archives stand for its
  // folders as in the game folder. Its own archive (its name as given and
  // the archive extension, beside it) is trusted too where it lies outside
  // the game folder (the folder that holds it, as that resolves): found by
  // that exact name, read, never listed beside nor written. Inside the game
  // folder that name is the game's, judged as every name of the game is.
  // Nothing else beside the folder or above it is.
  void TrustFolder(std::string_view folder);
  // The extension of the archives (with or without its dot), as far as it is
  // known before archive reading is switched on (SetArchiveReading sets it
  // too): a trusted folder's own archive is found by it.
  void SetArchiveExtension(std::string extension);

  // Paths are relative to the game folder, or absolute. "." parts are
  // skipped, ".." goes up lexically. A path with a NUL byte, or one that
  // lies or leads outside the trusted folders, names nothing.
  // The disk path of an existing file or folder, found without regard to
  // case (archives are not looked into); nullopt if missing.
  std::optional<std::filesystem::path> FindOnDisk(std::string_view gamePath) const;
  // Which file the name reaches now, on disk or in an archive, as a stream
  // opened on it tells (see FileIdentity; a file replaced under its name is
  // another), from the file the walk opens; nullopt when it reaches no
  // regular file. LastError and the refusals are left as they were.
  std::optional<FileIdentity> IdentityOf(std::string_view gamePath);
  // The regular file FindOnDisk finds, opened in the same walk that finds
  // it (archives are not looked into), so that what is read is what was
  // judged; nullptr when it is missing, refused or no regular file.
  // LastError is left as it was, as FindOnDisk leaves it. With
  // LinkAtName::Refuse a link at the file's own name is no file.
  std::unique_ptr<FileStream> OpenLooseFile(std::string_view gamePath, LinkAtName link = LinkAtName::Follow) const;
  // Where to create a file: the leading folders (and the file itself) that
  // exist are matched without regard to case, the rest of the path is kept
  // as given. Empty for a path that names nothing.
  std::filesystem::path PathForWriting(std::string_view gamePath) const;
  // Where to write it: the folder it lies in held open by the walk that
  // judged its names, the rest kept as given (see
  // FolderConfinement::PlaceForWriting); nullopt for a path that names
  // nothing.
  std::optional<WritePlace> PlaceForWriting(std::string_view gamePath,
                                            MissingFolders missing = MissingFolders::Keep) const;
  // The folder FindOnDisk finds, held open by the walk that found it;
  // nullopt when it is missing, refused or no folder.
  std::optional<ConfinedFolder> OpenFolderOnDisk(std::string_view gamePath) const;
  // The disk paths of those of `names` that FindOnDisk finds, of `kind`, in
  // the folder `gameFolderPath`, in the order of `names`.
  std::vector<std::filesystem::path> FindEachOnDisk(std::string_view gameFolderPath,
                                                    const std::vector<std::string>& names, EntryKind kind) const;
  // The regular files and folders of a folder on disk (archives are not
  // looked into), in byte order of their names, links that lead out of the
  // trusted folders left out; nullopt when FindOnDisk finds no such folder.
  // With `keep`, only the names it keeps are looked at and listed.
  std::optional<std::vector<FolderEntry>> ListOnDisk(std::string_view gameFolderPath,
                                                     const NameEndings* keep = nullptr) const;
  // True when a name of `gamePath` (a folder on the way, or its last name),
  // in its letter case or another, is a symbolic link that lookups refuse
  // (it leads out of the trusted folders, nowhere, or round in a loop), so
  // that the path names nothing.
  bool IsRefusedLink(std::string_view gamePath) const { return RefusedLink(gamePath).has_value(); }
  // The first such link's disk path, spelled as on disk; nullopt when there
  // is no such link.
  std::optional<std::filesystem::path> RefusedLink(std::string_view gamePath) const;

  bool FileExists(std::string_view gamePath);    // in an archive or on disk
  bool FolderExists(std::string_view gamePath);  // in an archive or on disk
  // Entries of a folder, archive entries and loose ones merged, sorted by
  // name without regard to case. Where names clash the entry of the side
  // that file lookups prefer wins (see SetArchiveReading). Links that lead
  // out of the trusted folders are left out.
  std::vector<FolderEntry> List(std::string_view gameFolderPath);
  // The whole file, when it holds at most `largest` bytes. Each reader
  // gives the most that a file of its kind holds, so that a larger file
  // (a damaged or hostile one) is refused before anything is allocated
  // for it, with LastError "file too large to read whole: <gamePath> (...)".
  std::optional<std::vector<uint8_t>> ReadWhole(std::string_view gamePath, uint64_t largest);
  // The whole file into `bytes`, reusing their storage, so that a reader of
  // many files in a row takes fresh memory once; false (with `bytes` empty)
  // where ReadWhole gives nothing.
  bool ReadWholeInto(std::string_view gamePath, std::vector<uint8_t>& bytes, uint64_t largest);
  // The same, a large file on disk mapped instead of read (see FileBytes);
  // the in-memory storage of `bytes` is reused for the others.
  bool ReadWholeInto(std::string_view gamePath, FileBytes& bytes, uint64_t largest);

  // The most bytes a compressed archived file opened as a stream is decoded
  // into when the reader gives no bound of its own kind.
  static constexpr uint64_t kLargestDecodedFile = 256 * 1024 * 1024;

  // Handle-based reading. Open gives a handle of the kit's registry, -1 when
  // the file is missing; the handle is released by Close or by the registry.
  // Seeking past the end is allowed; reads there give 0 bytes.
  int Open(std::string_view gamePath);
  // The file as Open finds it, held by the caller alone instead of by a
  // handle (its ReadAt may then be called from other threads); nullptr when
  // it is missing, or refused as the bounded OpenStream refuses it with
  // kLargestDecodedFile.
  std::unique_ptr<FileStream> OpenStream(std::string_view gamePath);
  // The same, for a reader that holds at most `largest` bytes of the file
  // in memory. A file on disk, and an archived file stored as it is, are
  // read where they lie and opened whatever their size; a compressed
  // archived file is decoded whole into memory within `largest` bytes, and
  // above that decoded as it is read, which costs what has been read of it
  // (see ArchiveSource::OpenDecoded). One whose size, as the archive's table
  // gives it, passes kLargestDecodedEntry is refused before any decode, as
  // FitsWholeRead refuses a file.
  std::unique_ptr<FileStream> OpenStream(std::string_view gamePath, uint64_t largest);
  // The same for a reader that holds the whole file (a sound decoded whole):
  // a file over `largest` is refused as FitsWholeRead refuses it, an
  // archived one by the size its archive's table gives, before any of it
  // is decoded.
  std::unique_ptr<FileStream> OpenHeldStream(std::string_view gamePath, uint64_t largest);
  // The most bytes a compressed archived file may decode to. It is decoded
  // as far as it is read, once, and what was decoded is kept on disk for
  // the run: an hour of CD sound is 635 MB and a long movie a few hundred;
  // past 1 GiB the size is damage or a decoy that costs minutes of decoding
  // and as much disk.
  static constexpr uint64_t kLargestDecodedEntry = uint64_t{1} << 30;
  // False, with LastError the reason ReadWhole gives ("file too large to
  // read whole: <gamePath> (...)"), when `size` bytes are more than `largest`.
  bool FitsWholeRead(int64_t size, uint64_t largest, std::string_view gamePath);
  // The whole of `stream`, opened for `gamePath`, when it holds at most
  // `largest` bytes; else nullopt, with LastError as ReadWhole gives it.
  std::optional<std::vector<uint8_t>> ReadWholeStream(const FileStream& stream, std::string_view gamePath,
                                                      uint64_t largest);
  int64_t Size(int handle) const;  // -1 for a bad handle
  int64_t Read(int handle, void* buffer, int64_t bytes);  // bytes read, -1 for a bad handle
  bool Seek(int handle, int64_t offset);  // from the start; false for a bad handle or a negative offset
  int64_t Tell(int handle) const;  // -1 for a bad handle
  bool AtEnd(int handle) const;    // true for a bad handle
  bool Close(int handle);
  void CloseAll();
  size_t OpenCount() const { return open_.size(); }

  // The reason for the last failure, naming the file as the game gave it.
  const std::string& LastError() const { return lastError_; }
  // Why the file last looked for was not given though it is there (too
  // large for its kind, or it cannot be opened or read), naming it as
  // LastError does; empty when it was given or is missing. A reader's box
  // says this in place of "cannot find".
  const std::string& LastRefusal() const { return lastRefusal_; }
  // The game path of the file last looked for when it was not found (a link
  // on its way that lookups refuse may be why: see RefusedLink); empty
  // otherwise.
  const std::string& MissingFile() const { return missing_; }
  // The game path of the file last looked for when what stands at its name
  // is neither a regular file nor a folder (a named pipe, a device, a
  // socket), as LastRefusal then tells; empty otherwise.
  const std::string& NotRegularFile() const { return notRegular_; }
  // The game path of the file last looked for when it could not be looked
  // for because the program has no descriptor left to open it by (its
  // limit of open files reached), as LastRefusal then tells; empty otherwise.
  const std::string& NoDescriptorFor() const { return noDescriptor_; }
  // What LastRefusal tells in English when the file last looked for was
  // refused for its size (its name, its size and its kind's bound), for a
  // box that tells it in the player's language; nullopt otherwise.
  const std::optional<FileSizeRefusal>& TooLargeFile() const { return tooLarge_; }

  // How lookups follow links (see FolderConfinement), and a call before
  // each step of their walks; for tests of the walk.
  void SetLinkWalk(LinkWalk walk);
  void SetStepHook(std::function<void()> hook);

  // Archive reading: a file named <folder><extension> (extension with its
  // dot) stands for <folder>. With `archivesFirst` an archive that holds a
  // file wins over a loose file of the same path, else loose files win and
  // archives are the fallback. Archives opened before are forgotten.
  void SetArchiveReading(ArchiveOpener opener, std::string extension, std::string key, bool archivesFirst);
  void DropOpenedArchives() { archives_.Drop(); }

  void ReleaseHandle(int handle) override;

 private:
  // Where a game path leads: `parts` below `base`, which is the game folder
  // for paths inside it, else the trusted folder that holds the path (its
  // own name is taken as it is; only names below it are matched without
  // regard to case), or, for a trusted folder's own archive, the folder
  // beside it with the archive's name as the one part.
  struct Location {
    enum class Where { InsideGame, InTrustedFolder, TrustedArchive };
    std::filesystem::path base;
    PathParts parts;
    Where where = Where::InsideGame;
  };
  // Where a file was found: on disk or in an archive.
  struct FoundFile {
    std::optional<ConfinedFile> disk;  // opened, when the lookup opens; else its path alone
    std::optional<ArchiveMounts::Hit> archived;
  };
  enum class Lookup { Look, Open };

  // nullopt for a path outside every trusted folder.
  std::optional<Location> Locate(std::string_view gamePath) const;
  std::optional<std::filesystem::path> FindLoose(const Location& location, EntryKind kind) const;
  // Where the search for archives that may hold the location starts;
  // nullopt for a trusted folder's own archive, which no archive holds.
  std::optional<ArchiveMounts::Search> ArchiveSearch(const Location& location) const;
  // The confinement made again from the game folder, the trusted folders
  // and their own archives of the current extension.
  void TrustAgain();
  // Applies the precedence of archives and loose files. On failure sets
  // LastError to "file not found: <gamePath>".
  std::optional<FoundFile> FindFile(std::string_view gamePath, Lookup lookup);
  // The regular file of the location, opened in the walk that finds it.
  std::optional<ConfinedFile> OpenLoose(const Location& location, LinkAtName link = LinkAtName::Follow) const;
  // The folder of the location, held open.
  std::optional<ConfinedFolder> FindLooseFolder(const Location& location) const;
  std::unique_ptr<FileStream> OpenOnDisk(ConfinedFile file, std::string_view gamePath);
  // Fails with "not a regular file: <gamePath>" and remembers the path for
  // NotRegularFile.
  void RefuseNotRegular(std::string_view gamePath);
  std::optional<std::vector<uint8_t>> ReadArchived(const ArchiveMounts::Hit& hit, std::string_view gamePath);
  // The identity of an archived file: its archive's, with the number there
  // of the stored bytes it reads (see ArchiveSource::FileNumber).
  static std::optional<FileIdentity> IdentityOfArchived(const ArchiveMounts::Hit& hit);
  // OpenStream, or with `held` OpenHeldStream.
  std::unique_ptr<FileStream> OpenFoundStream(std::string_view gamePath, uint64_t largest, bool held);
  // A compressed archived file decoded as it is read, within
  // kLargestDecodedEntry.
  std::unique_ptr<FileStream> OpenDecodedArchived(const ArchiveMounts::Hit& hit, std::string_view gamePath);
  // FitsWholeRead for an archived file, before it is taken out of its archive.
  // `streamed`: the file is to be read as it plays, not held whole.
  bool FitsArchivedRead(const ArchiveMounts::Hit& hit, uint64_t largest, std::string_view gamePath,
                        bool streamed = false);
  bool FitsBound(int64_t size, uint64_t largest, std::string_view gamePath, bool streamed);
  // ReadWholeInto; with `mapping`, a file on disk of at least
  // kSmallestMappedFile bytes is mapped into it instead of read into `bytes`.
  bool ReadWholeFile(std::string_view gamePath, std::vector<uint8_t>& bytes, FileBytes* mapping, uint64_t largest);
  // The whole stream into `bytes` (false, with LastError, when it cannot be).
  bool ReadStreamInto(const FileStream& stream, std::vector<uint8_t>& bytes, std::string_view gamePath);
  void Fail(std::string_view what, std::string_view gamePath, const std::string& reason = {});
  // Refuses a file for its size, in English words, and keeps the refusal
  // for TooLargeFile.
  void RefuseForSize(FileSizeRefusal refusal);
  // The confinement of the game folder alone, from the held folder when
  // there is one.
  FolderConfinement GameFolderConfinement();

  std::filesystem::path gameFolder_;
  PathParts gameFolderParts_;
  std::vector<std::filesystem::path> trustedFolders_;  // absolute and lexically normal
  std::vector<PathParts> trustedOutside_;              // those outside the game folder
  std::string archiveExtension_;                       // with its dot; empty when unknown
  FolderNameCache names_;                              // the listings every lookup searches
  // The game folder held for the run (see held_game_folder.h), when it is
  // the one held: walks start from it, never from the folder's path.
  FolderHandle heldFolder_;
  FolderConfinement confinement_;
  HandleRegistry& handles_;
  std::unordered_map<int, std::unique_ptr<FileStream>> open_;
  ArchiveMounts archives_;
  bool archivesFirst_ = true;
  std::string lastError_;
  std::string lastRefusal_;
  std::string notRegular_;
  std::string noDescriptor_;
  std::string missing_;
  std::optional<FileSizeRefusal> tooLarge_;
  LinkWalk linkWalk_ = LinkWalk::Kernel;
  std::function<void()> stepHook_;
};

}  // namespace platform
