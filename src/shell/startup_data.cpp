#include "shell/startup_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "data/archive/game_data_form.h"
#include "data/archive/game_data_reading.h"
#include "data/data_paths.h"
#include "platform/files/file_stream.h"
#include "platform/files/folder_listing.h"
#include "platform/kit.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "runtime/program_message.h"
#include "shell/start_refusal.h"
#include "state/startup_globals.h"

namespace fs = std::filesystem;

std::unique_ptr<archive::ArchivePreloads> g_archiveReading;

namespace {

constexpr uint64_t kLargestPreload = 134217728;      // 128 MiB
constexpr uint64_t kPreloadBudgetCap = 3145728000;
// Refused font files named one by one; past them, one line sums the rest up.
constexpr size_t kFontRefusalsNamed = 3;

// A start refused over the game's data: the refusal, and the same text as
// this run's only report in "Vizu_ErrorLog.txt", so the reason outlives the
// box: word for word what the box says, paths whole (the path a refusal
// names may lie outside the game folder, and the log is read apart from it).
void RefuseGameData(const std::string& text) {
  RemoveErrorLog();
  AppendErrorLog(text);
  AppendErrorLog(ERROR_LOG_SEPARATOR);
  ShowStartRefusal(text, "Error!");
}

// A data folder's link on disk as the user would name it after "-f":
// relative to the game folder, spelled as on disk ("data").
std::string DataFolderOption(const std::string& link) {
  return fs::path(link).lexically_relative(platform::TheKit().files().GameFolder()).string();
}

// Where the game lies, for the readers of the archive layer.
archive::GameFolders CurrentGameFolders() { return archive::GameFolders{fs::path(g_vizuFolder), g_dataFolder}; }

// The message of a refused data form.
std::string RefusalMessage(const archive::GameDataForm& form) {
  using archive::DataFormOutcome;
  switch (form.outcome) {
    case DataFormOutcome::Missing:
      return FormatCatalogText(
          "以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\r\n\r\n %s",
          {g_dataPath});
    case DataFormOutcome::NoDescriptorLeft:
      return FormatCatalogText(
          "開いているファイルが多すぎるため（ファイル記述子の上限）、以下のゲームデータを探せませんでした。起動を中止します。"
          "\r\n\r\n %s",
          {g_dataPath});
    case DataFormOutcome::ArchiveLeadsOut:
      return FormatCatalogText(
          "以下のゲームデータのアーカイブは、ゲームのフォルダの外か存在しない場所を指すリンクのため、読み込みませんでし"
          "た。起動を中止します。\r\nこのアーカイブで遊ぶには、アーカイブそのものをゲームのフォルダに置いてください。"
          "\r\n\r\n %s",
          {form.archive});
    case DataFormOutcome::DataFolderLeadsOut:
      return FormatCatalogText(
          "以下のゲームデータは、ゲームのフォルダの外か存在しない場所を指すリンクのため、読み込みませんでした。"
          "起動を中止します。\r\nリンク先のデータで遊ぶには、コマンドラインの -f でデータフォルダを指定してください"
          "（例: -f %s）。\r\n\r\n %s",
          {DataFolderOption(form.archive), form.archive});
    case DataFormOutcome::DataFolderNotFolder:
      return FormatCatalogText(
          "以下のゲームデータのフォルダは、フォルダではなくファイルです。起動を中止します。\r\n\r\n %s", {form.archive});
    case DataFormOutcome::ListFileLeadsOut:
      return FormatCatalogText(
          "以下のリストファイルは、ゲームのフォルダの外か存在しない場所を指すリンクのため、読み込みませんでした。"
          "暗号化データの鍵はこのファイルにあるため、起動を中止します。\r\nこのゲームで遊ぶには、リストファイルそのものを"
          "ゲームのフォルダに置いてください。\r\n\r\n %s",
          {form.archive});
    case DataFormOutcome::UnknownVariant:
      return FormatCatalogText(
          "以下のゲームデータの読み込みに失敗しました。起動を中止します。\r\n\r\n %s", {form.archive});
    case DataFormOutcome::Mixed:
      return FormatCatalogText(
          "以下の2つの暗号化データの種類が異なります。\r\n暗号化のバージョンが統一されていなければデータを読"
                         "み込むことはできません。\r\n起動を中断します。\r\n\r\n %s\r\n\r\n %s",
          {form.otherArchive, form.archive});
    case DataFormOutcome::ScanUnknownVariant:
      return FormatCatalogText("以下の暗号化データは、現在の Vizu.exe では\r\n動作させられない未知のバー"
                                              "ジョンのため読み込めません。\r\n起動を中断します。\r\n\r\n %s",
                               {form.archive});
    case DataFormOutcome::ScanTooOld:
      return FormatCatalogText("以下の暗号化データは、古すぎるフォーマットのため\r\n読み込むことができませ"
                                              "んでした。\r\n起動を中断します。\r\n\r\n %s",
                               {form.archive});
    case DataFormOutcome::NotRecognised:
      return FormatCatalogText("以下のゲームデータが古すぎるバージョンで読み込めないか、\r\nゲームデータと認"
                                              "識できませんでした。起動を中止します。\r\n\r\n %s",
                               {form.archive});
    case DataFormOutcome::Ready:
      break;
  }
  return {};
}

bool HasExtension(const fs::path& file, std::string_view extension) {
  std::string name = file.extension().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string wanted(extension);
  std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == wanted;
}

// The regular files of `folder` (a game path ending in "/") with one of
// `extensions`, as game paths, in byte order of their names. The folder is
// listed as the game's file lookup finds a name: a link that leads out of
// the game folder (or out of a data folder the user named) counts as no
// file, and nothing outside is listed. Only names with such an ending are
// looked at, so that a folder of many other files costs little more than
// reading their names.
std::vector<std::string> FilesWithExtension(const std::string& folder,
                                            std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> files;
  const platform::NameEndings keep(extensions);
  const auto entries = platform::TheKit().files().ListOnDisk(folder, &keep);
  if (!entries) return files;
  for (const platform::FolderEntry& entry : *entries) {
    if (entry.isFolder) continue;
    const auto matches = [&](std::string_view extension) { return HasExtension(entry.name, extension); };
    if (std::any_of(extensions.begin(), extensions.end(), matches)) files.push_back(folder + entry.name);
  }
  return files;
}

// The archive of the game path `name`, opened through the game's file
// layer (never through a link that leads out of the game folder) and read
// from what it opened, preloaded when its size is below `budget`. The size
// taken from the budget (whether or not it turned out to be an archive): 0
// when it was too large or is missing.
uint64_t PreloadWithin(const std::string& name, uint64_t budget) {
  const platform::GameFiles& files = platform::TheKit().files();
  const auto opened = files.OpenLooseFile(name);
  if (!opened) return 0;
  const auto size = static_cast<uint64_t>(opened->Size());
  if (size == 0 || size >= kLargestPreload || size >= budget) return 0;
  // Its path, spelled as on disk, names it to the archive reading.
  const std::optional<fs::path> file = files.FindOnDisk(name);
  std::string error;
  if (file && g_archiveReading && g_archiveReading->PreloadArchive(*file, *opened, error))
    g_preloadedArchives.push_back(file->string());
  return size;
}

}  // namespace

bool SetUpGameData() {
  archive::GameDataReading reading =
      archive::ProbeGameData(platform::TheKit().files(), CurrentGameFolders(), g_archiveExtension);
  g_archiveExtension = reading.extension;
  // A scan cut short by a termination signal refuses nothing: the run ends.
  if (platform::TerminationRequested()) return false;
  if (reading.form.outcome == archive::DataFormOutcome::Missing ||
      reading.form.outcome == archive::DataFormOutcome::NoDescriptorLeft) {
    // No game data here at all, or none that could be looked for: nothing
    // is written into a folder that may not be a game's.
    ShowStartRefusal(RefusalMessage(reading.form), "Error!");
    return false;
  }
  if (reading.form.outcome != archive::DataFormOutcome::Ready) {
    RefuseGameData(RefusalMessage(reading.form));
    return false;
  }
  std::string error;
  const std::optional<archive::BuiltinKeys> loadedKeys = archive::LoadProgramBuiltinKeys({}, error);
  if (!loadedKeys && reading.form.variant != 0) {
    // Archives cannot be read without the keys the program ships with.
    RefuseGameData("The game's archives cannot be read without the built-in keys: " + error + ".");
    return false;
  }
  archive::StartArchiveReading(reading, platform::TheKit().files(), loadedKeys.value_or(archive::BuiltinKeys{}));
  g_archiveReading = std::move(reading.preloads);
  return true;
}

void PreloadGameArchives(uint64_t availableMemory) {
  g_preloadedArchives.clear();
  uint64_t budget = std::min<uint64_t>(availableMemory / 10 * 6, kPreloadBudgetCap);
  // Where the main archive is a regular file, it alone is the game's data.
  const std::string mainArchive = CurrentGameFolders().MainArchive(g_archiveExtension).string();
  if (platform::TheKit().files().OpenLooseFile(mainArchive)) {
    PreloadWithin(mainArchive, budget);
    return;
  }
  for (const std::string& name : FilesWithExtension(g_dataPath, {g_archiveExtension})) {
    if (platform::StopBeforeStep(platform::StoppableWork::ArchivePreload)) return;
    budget -= PreloadWithin(name, budget);
    platform::TheKit().ProcessMessages();
  }
}

void AddPrivateFonts() {
  g_addedFontFiles.clear();
  // Each font is found by its name when it is opened, through the file
  // layer: nothing is looked up for it here.
  g_addedFontFiles = FilesWithExtension(g_vizuFolder, {".ttf", ".ttc", ".otf", ".fnt"});
  for (std::string& name : FilesWithExtension(g_dataPath, {".ttf", ".ttc"})) g_addedFontFiles.push_back(std::move(name));
  platform::FontSystem& fonts = platform::TheKit().fonts();
  std::vector<std::string> refusals;
  size_t refused = 0;
  for (const std::string& name : g_addedFontFiles) {
    if (platform::StopBeforeStep(platform::StoppableWork::Fonts)) return;
    // Read through the game's file layer, as a stream, whenever a face of it
    // is opened: only what lies inside the game folder, and only a regular
    // file (a named pipe cannot hang the start).
    const bool registered =
        fonts.RegisterPrivateFont(name, [name](std::string& error) -> std::shared_ptr<const platform::FileStream> {
          platform::GameFiles& files = platform::TheKit().files();
          std::shared_ptr<const platform::FileStream> stream = files.OpenStream(name);
          if (!stream) error = files.LastError();
          return stream;
        });
    if (registered) continue;
    if (++refused <= kFontRefusalsNamed) refusals.push_back(fonts.LastError());
  }
  // A game folder of many files that are no fonts gets one line for them all.
  if (refused <= kFontRefusalsNamed) {
    for (const std::string& refusal : refusals) PrintProgramMessage(refusal);
  } else {
    std::string summary = std::to_string(refused) + " font files were not registered: ";
    for (const std::string& refusal : refusals) summary += refusal + "; ";
    PrintProgramMessage(summary + "and " + std::to_string(refused - refusals.size()) + " more");
  }
}

void RemovePrivateFonts() {
  if (platform::HasKit()) {
    for (const std::string& name : g_addedFontFiles) platform::TheKit().fonts().RemovePrivateFont(name);
  }
  g_addedFontFiles.clear();
}

void ReleaseGameArchives() {
  // Every archive held in memory is one of the game's: they all go, none
  // looked for by its path again.
  if (g_archiveReading) g_archiveReading->ReleaseAll();
  g_preloadedArchives.clear();
}
