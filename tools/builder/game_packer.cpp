#include "builder/game_packer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>
#include <span>
#include <stdexcept>
#include <system_error>

#include "builder/archive_file_source.h"
#include "builder/archive_sink.h"
#include "builder/archive_writer.h"
#include "builder/pack_input.h"
#include "builder/pack_output.h"
#include "data/archive/archive_key.h"
#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"
#include "platform/files/name_case.h"
#include "platform/files/owned_descriptor.h"
#include "platform/files/path_lookup.h"
#include "platform/system/step_stops.h"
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

// A list file of ours is far smaller: a larger file at its name is not one.
constexpr size_t kLargestListFile = 4096;

// Thrown where a stop request (an ending signal) is heard while packing: the
// packing unwinds, its temporaries removed.
struct PackStopped {};

void StopWhenAsked() {
  if (platform::StopRequested()) throw PackStopped{};
}

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
  return name.size() > ending.size() &&
         platform::NamesMatchIgnoringCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

// Adds every file and folder below `top` to the writer, named relative to
// it, and the names of the files to `files`. Each file is opened again,
// from `top` and as the walk judged it, when the archive is built, so that
// a build holds one file open at a time.
bool AddTree(ArchiveWriter& writer, const PackInputs& inputs, const std::shared_ptr<platform::ConfinedFolder>& top,
             std::vector<std::string>& files, std::string& error) {
  const auto visit = [&](const std::string& relative, PackEntryKind kind, PackInputFile*, std::string&) {
    if (kind == PackEntryKind::Folder) {
      writer.AddFolder(relative);
      return true;
    }
    writer.AddFileSource(relative, [&inputs, top, relative](std::string& reason) -> std::unique_ptr<ArchiveFileReader> {
      auto file = inputs.OpenBelow(*top, relative, reason);
      if (!file) return nullptr;
      return ReaderOfOpenFile(std::move(file->descriptor), static_cast<uint64_t>(std::max<int64_t>(file->size, 0)),
                              (top->path / relative).string());
    });
    files.push_back(relative);
    return true;
  };
  return WalkPackInputs(inputs, *top, visit, error);
}

// In an archive a folder listing may not show the text icons, so the
// folder "BasicData" that holds icons gets the list file naming them (unless
// it has one of its own already). `inArchive` is its path inside the archive
// ("" when the archive is it), `files` the names of the archive's files.
void AddIconList(ArchiveWriter& writer, const std::vector<std::string>& files, const std::string& inArchive) {
  std::vector<std::string> names;
  for (const std::string& file : files) {
    if (!file.starts_with(inArchive) || file.find('/', inArchive.size()) != std::string::npos) continue;
    names.push_back(file.substr(inArchive.size()));
  }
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
  const PackInputs inputs(gameFolder);
  const auto game = inputs.GameFolder(error);
  if (!game) return std::nullopt;
  std::string refusal;
  const auto dataName = inputs.FindFolder(*game, options.dataFolder, refusal);
  if (!dataName) {
    error = !refusal.empty() ? refusal : "no data folder \"" + options.dataFolder + "\" in " + gameFolder.string();
    return std::nullopt;
  }
  const auto data = inputs.Enter(*game, *dataName, error);
  if (!data) return std::nullopt;
  ArchiveWriteOptions write;
  write.keyText = archive::ArchiveKeyTextForVariant(options.variant, options.keyText, keys);
  write.paddingText = keys.paddingText;
  write.lz = options.lz;
  write.huffman = options.huffman;
  write.huffmanExtent = options.huffmanExtent;
  write.variantWord = *variantWord;

  PackReport report;
  const auto basicData = inputs.FindFolder(*data, kPackBasicSettingsFolder, refusal);
  const auto basicDataFolder = basicData ? inputs.Enter(*data, *basicData, refusal) : std::nullopt;
  report.basicSettingsMissing = !basicDataFolder || !inputs.HasFile(*basicDataFolder, kPackBasicSettingsFileName);
  PackOutputs outputs;
  try {
    // Every archive's files are listed before any is built, so that what is
    // told of the packing counts the files of them all.
    struct PlannedArchive {
      std::shared_ptr<platform::ConfinedFolder> folder;
      int into = -1;     // the open folder the archive is written in
      std::string name;  // its name there
      fs::path target;
      ArchiveWriter writer;
    };
    std::vector<PlannedArchive> planned;
    const auto plan = [&](platform::ConfinedFolder folder, const platform::ConfinedFolder& into, const std::string& name) {
      StopWhenAsked();
      PlannedArchive archive;
      archive.folder = std::make_shared<platform::ConfinedFolder>(std::move(folder));
      archive.into = into.handle.fd();
      archive.name = name;
      archive.target = into.path / name;
      std::vector<std::string> files;
      if (!AddTree(archive.writer, inputs, archive.folder, files, error)) return false;
      if (platform::NamesMatchIgnoringCase(archive.folder->path.filename().string(), ICON_FOLDER)) {
        AddIconList(archive.writer, files, "");
      } else if (const auto icons = inputs.FindFolder(*archive.folder, ICON_FOLDER, refusal)) {
        AddIconList(archive.writer, files, *icons + "/");
      }
      report.packedFiles += archive.writer.FileCount();
      planned.push_back(std::move(archive));
      return true;
    };
    if (!options.perFolder) {
      auto top = inputs.Enter(*game, *dataName, error);
      if (!top || !plan(std::move(*top), *game, *dataName + options.extension)) return std::nullopt;
    } else {
      const auto entries = inputs.List(*data, error);
      if (!entries) return std::nullopt;
      for (const PackInputEntry& entry : *entries) {
        if (entry.kind == PackEntryKind::Folder) {
          auto folder = inputs.Enter(*data, entry.name, error);
          if (!folder || !plan(std::move(*folder), *data, entry.name + options.extension))
            return std::nullopt;
        } else if (!EndsWithIgnoringCase(entry.name, options.extension) &&
                   !platform::NamesMatchIgnoringCase(entry.name, archive::kInstallationFileName)) {
          ++report.looseFiles;
        }
      }
    }
    size_t filesBefore = 0;  // in the archives built before
    for (const PlannedArchive& archive : planned) {
      ArchiveWriteOptions told = write;
      // The writer tells its progress at every piece it reads: a stop is
      // heard there, and unwinds the build.
      told.progress = [&](const ArchiveProgress& progress) {
        StopWhenAsked();
        if (!options.progress) return;
        ArchiveProgress ofAll = progress;
        ofAll.filesDone += filesBefore;
        ofAll.files = report.packedFiles;
        options.progress(archive.target, ofAll);
      };
      const int out = outputs.Begin(archive.into, archive.name, archive.target, error);
      if (out < 0) return std::nullopt;
      DescriptorArchiveSink sink(out, archive.target.string());
      if (!archive.writer.Build(told, sink, error)) return std::nullopt;
      report.archives.push_back(archive.target);
      filesBefore += archive.writer.FileCount();
    }

    const bool needsList = options.variant == 1000 || options.extension != kDefaultExtension;
    const fs::path listPath = game->path / kPackListFileName;
    std::optional<OldFile> oldList;
    if (!needsList) {
      // A list file of an earlier packing would now send the runtime astray.
      oldList = ReadOldFile(game->handle.fd(), kPackListFileName, kLargestListFile);
      if (oldList && !archive::DecodeListFile(std::span(reinterpret_cast<const uint8_t*>(oldList->bytes.data()),
                                                        oldList->bytes.size())))
        oldList.reset();
    } else {
      archive::ListFile list;
      list.extension = options.extension == kDefaultExtension ? "" : options.extension;
      list.keyText = options.variant == 1000 ? options.keyText : "";
      std::random_device random;
      const std::vector<uint8_t> bytes = archive::EncodeListFile(list, static_cast<uint8_t>(1 + random() % 255));
      if (outputs.Begin(game->handle.fd(), kPackListFileName, listPath, error) < 0 ||
          !outputs.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        return std::nullopt;
      report.listFile = listPath;
    }
    StopWhenAsked();
    if (!outputs.Commit(error)) return std::nullopt;
    if (oldList && !RemoveOldFile(game->handle.fd(), kPackListFileName, *oldList, error)) {
      error = "cannot remove the old " + listPath.string() + ": " + error;
      return std::nullopt;
    }
  } catch (const PackStopped&) {
    error = kPackStoppedText;
    return std::nullopt;
  } catch (const std::invalid_argument& refused) {
    error = refused.what();
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    error = "out of memory: the game is too large to pack with the memory at hand";
    return std::nullopt;
  } catch (const std::exception& failure) {
    error = failure.what();
    return std::nullopt;
  }
  return report;
}

}  // namespace builder
