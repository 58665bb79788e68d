#include "builder/game_packer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "builder/archive_file_source.h"
#include "builder/archive_sink.h"
#include "builder/archive_writer.h"
#include "data/archive/archive_key.h"
#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"
#include "platform/files/name_case.h"
#include "platform/files/owned_descriptor.h"
#include "platform/files/path_lookup.h"
#include "runtime/game_folder_given.h"
#include "text/text_icons.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultExtension = ".tesk";

std::optional<uint16_t> VariantWord(int variant) {
  switch (variant) {
    case 10:
      return 0;
    case 11:
      return 300;
    case 12:
      return 314;
    case 1000:
      return 1000;
    default:
      return std::nullopt;
  }
}

bool ReadWholeFile(const fs::path& file, std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// What a pending file holds, written through the sink of its temporary.
using FileFill = std::function<bool(ArchiveSink& sink, std::string& error)>;

bool WriteThroughSink(const fs::path& file, const FileFill& fill, std::string& error) {
  errno = 0;
  platform::OwnedDescriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.valid()) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  DescriptorArchiveSink sink(out.get(), file.string());
  if (!fill(sink, error)) return false;
  if (::close(out.Release()) != 0) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

FileFill FillWithBytes(const std::vector<uint8_t>& bytes) {
  return [&bytes](ArchiveSink& sink, std::string& error) {
    return sink.WriteAt(0, bytes, error) && sink.EndAt(bytes.size(), error);
  };
}

// The files of one packing: each is written under a temporary name beside
// its place and renamed there only once every file has been written, so a
// failure leaves the game folder as it was.
class PendingFiles {
 public:
  ~PendingFiles() { Discard(); }

  bool Write(const fs::path& target, const FileFill& fill, std::string& error) {
    fs::path temporary = target;
    temporary += ".vizu-pack-part";
    bool written = false;
    try {
      written = WriteThroughSink(temporary, fill, error);
    } catch (...) {  // running out of memory while building: the temporary goes all the same
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw;
    }
    if (!written) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
    files_.push_back({temporary, target});
    return true;
  }

  // Renames every file to its place; false, with the reason, at the first
  // that cannot be renamed (the others stay under their temporary names and
  // are removed).
  bool Commit(std::string& error) {
    for (size_t i = 0; i < files_.size(); ++i) {
      std::error_code failure;
      fs::rename(files_[i].temporary, files_[i].target, failure);
      if (failure) {
        error = "cannot rename " + files_[i].temporary.string() + " to " + files_[i].target.string() + ": " +
                failure.message();
        files_.erase(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(i));
        return false;
      }
    }
    files_.clear();
    return true;
  }

  void Discard() {
    for (const auto& file : files_) {
      std::error_code ignored;
      fs::remove(file.temporary, ignored);
    }
    files_.clear();
  }

 private:
  struct File {
    fs::path temporary;
    fs::path target;
  };
  std::vector<File> files_;
};

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
  return name.size() > ending.size() &&
         platform::NamesMatchIgnoringCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

// Adds every file and folder below `folder` to the writer, named relative
// to it; each file is opened when the archive is built.
bool AddTree(ArchiveWriter& writer, const fs::path& folder, std::string& error) {
  std::error_code failure;
  for (auto it = fs::recursive_directory_iterator(folder, failure);
       !failure && it != fs::recursive_directory_iterator(); it.increment(failure)) {
    const std::string relative = it->path().lexically_relative(folder).generic_string();
    if (it->is_directory(failure)) {
      writer.AddFolder(relative);
    } else if (it->is_regular_file(failure)) {
      writer.AddFileSource(relative, OpenerOfFile(it->path()));
    }
  }
  if (failure) error = "cannot list " + folder.string() + ": " + failure.message();
  return !failure;
}

// In an archive a folder listing may not show the text icons, so the
// folder "BasicData" that holds icons gets the list file naming them (unless
// it has one of its own already). `basicData` is the folder on disk,
// `inArchive` its path inside the archive ("" when the archive is it).
void AddIconList(ArchiveWriter& writer, const fs::path& basicData, const std::string& inArchive) {
  std::error_code failure;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(basicData, failure))
    if (entry.is_regular_file(failure)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) {
    if (platform::NamesMatchIgnoringCase(name, ICON_LIST_FILE_NAME)) return;
    if (!PickIconFiles({name}).empty()) list += name + "\n";
  }
  if (list.empty()) return;
  writer.AddFile(inArchive + ICON_LIST_FILE_NAME, std::vector<uint8_t>(list.begin(), list.end()));
}

}  // namespace

std::string PackRequestProblem(const fs::path& gameFolder, const PackOptions& options) {
  if (!VariantWord(options.variant)) return "the archive variant must be 10, 11, 12 or 1000";
  if (!archive::IsValidArchiveExtension(options.extension)) return "the archive extension must be a \".\" and a name";
  if (options.keyText.size() > archive::kMaxKeyTextBytes) return "the key text may have at most 63 bytes";
  std::error_code ec;
  if (!fs::is_directory(gameFolder, ec)) return NotAGameFolderMessage(gameFolder.string(), gameFolder);
  return {};
}

std::optional<PackReport> PackGame(const fs::path& gameFolder, const PackOptions& options,
                                   const archive::BuiltinKeys& keys, std::string& error) {
  if (std::string problem = PackRequestProblem(gameFolder, options); !problem.empty()) {
    error = std::move(problem);
    return std::nullopt;
  }
  const auto variantWord = VariantWord(options.variant);
  const auto dataName = platform::FindEntryIgnoringCase(gameFolder, options.dataFolder, platform::EntryKind::Folder);
  if (!dataName) {
    error = "no data folder \"" + options.dataFolder + "\" in " + gameFolder.string();
    return std::nullopt;
  }
  const fs::path data = gameFolder / *dataName;
  ArchiveWriteOptions write;
  write.keyText = archive::ArchiveKeyTextForVariant(options.variant, options.keyText, keys);
  write.paddingText = keys.paddingText;
  write.lz = options.lz;
  write.huffman = options.huffman;
  write.huffmanExtent = options.huffmanExtent;
  write.variantWord = *variantWord;

  PackReport report;
  const auto basicData = platform::FindEntryIgnoringCase(data, kPackBasicSettingsFolder, platform::EntryKind::Folder);
  report.basicSettingsMissing =
      !basicData ||
      !platform::FindEntryIgnoringCase(data / *basicData, kPackBasicSettingsFileName, platform::EntryKind::File);
  PendingFiles pending;
  try {
    // Every archive's files are listed before any is built, so that what is
    // told of the packing counts the files of them all.
    struct PlannedArchive {
      fs::path target;
      ArchiveWriter writer;
    };
    std::vector<PlannedArchive> planned;
    const auto plan = [&](const fs::path& folder, const fs::path& target) {
      PlannedArchive archive{target, {}};
      if (!AddTree(archive.writer, folder, error)) return false;
      if (platform::NamesMatchIgnoringCase(folder.filename().string(), ICON_FOLDER)) {
        AddIconList(archive.writer, folder, "");
      } else if (const auto basicData = platform::FindEntryIgnoringCase(folder, ICON_FOLDER, platform::EntryKind::Folder)) {
        AddIconList(archive.writer, folder / *basicData, *basicData + "/");
      }
      report.packedFiles += archive.writer.FileCount();
      planned.push_back(std::move(archive));
      return true;
    };
    if (!options.perFolder) {
      if (!plan(data, gameFolder / (*dataName + options.extension))) return std::nullopt;
    } else {
      std::error_code failure;
      std::vector<fs::directory_entry> entries;
      for (fs::directory_iterator it(data, failure), end; !failure && it != end; it.increment(failure))
        entries.push_back(*it);
      if (failure) {
        error = "cannot list " + data.string() + ": " + failure.message();
        return std::nullopt;
      }
      std::sort(entries.begin(), entries.end());
      for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(failure)) {
          if (!plan(entry.path(), data / (name + options.extension))) return std::nullopt;
        } else if (!EndsWithIgnoringCase(name, options.extension) &&
                   !platform::NamesMatchIgnoringCase(name, archive::kInstallationFileName)) {
          ++report.looseFiles;
        }
      }
    }
    size_t filesBefore = 0;  // in the archives built before
    for (const PlannedArchive& archive : planned) {
      ArchiveWriteOptions told = write;
      if (options.progress) {
        told.progress = [&](const ArchiveProgress& progress) {
          ArchiveProgress ofAll = progress;
          ofAll.filesDone += filesBefore;
          ofAll.files = report.packedFiles;
          options.progress(archive.target, ofAll);
        };
      }
      const auto build = [&](ArchiveSink& sink, std::string& error) { return archive.writer.Build(told, sink, error); };
      if (!pending.Write(archive.target, build, error)) return std::nullopt;
      report.archives.push_back(archive.target);
      filesBefore += archive.writer.FileCount();
    }

    const bool needsList = options.variant == 1000 || options.extension != kDefaultExtension;
    const fs::path listPath = gameFolder / kPackListFileName;
    bool removeOldList = false;
    if (!needsList) {
      // A list file of an earlier packing would now send the runtime astray.
      std::vector<uint8_t> old;
      removeOldList = ReadWholeFile(listPath, old) && archive::DecodeListFile(old).has_value();
    } else {
      archive::ListFile list;
      list.extension = options.extension == kDefaultExtension ? "" : options.extension;
      list.keyText = options.variant == 1000 ? options.keyText : "";
      std::random_device random;
      const auto listBytes = archive::EncodeListFile(list, static_cast<uint8_t>(1 + random() % 255));
      if (!pending.Write(listPath, FillWithBytes(listBytes), error)) return std::nullopt;
      report.listFile = listPath;
    }
    if (!pending.Commit(error)) return std::nullopt;
    if (removeOldList) {
      std::error_code failure;
      fs::remove(listPath, failure);
      if (failure) {
        error = "cannot remove the old " + listPath.string() + ": " + failure.message();
        return std::nullopt;
      }
    }
  } catch (const std::invalid_argument& refused) {
    error = refused.what();
    return std::nullopt;
  } catch (const std::exception& failure) {
    // The file system's errors (filesystem_error) and running out of memory.
    error = failure.what();
    return std::nullopt;
  }
  return report;
}

}  // namespace builder
