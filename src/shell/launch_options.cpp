#include "shell/launch_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <system_error>

#include "data/archive/data_locator.h"
#include "data/archive/game_folders.h"
#include "platform/files/folder_listing.h"
#include "platform/files/game_files.h"
#include "platform/files/path_lookup.h"
#include "platform/handles/handle_registry.h"
#include "platform/system/process.h"
#include "runtime/game_folder_given.h"

namespace shell {
namespace {

constexpr int64_t kMaxFrames = 1'000'000'000;
constexpr std::string_view kArchiveExtension = ".tesk";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<int64_t> ParseFrameNumber(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || text.empty() || value < 1 || value > kMaxFrames)
    return std::nullopt;
  return value;
}

// `path` made absolute from `base`, without dots or a trailing separator.
std::filesystem::path Absolute(const std::filesystem::path& path, const std::filesystem::path& base) {
  std::filesystem::path plain = (path.is_absolute() ? path : base / path).lexically_normal();
  if (!plain.has_filename() && plain.has_relative_path()) plain = plain.parent_path();
  return plain;
}

// Tokens of the game that name no folder, whatever the current folder holds.
constexpr std::string_view kGameKeywords[] = {"Test_Of_Main", "Use_Debug_Window"};
bool IsGameKeyword(std::string_view token) {
  return std::find(std::begin(kGameKeywords), std::end(kGameKeywords), token) != std::end(kGameKeywords);
}

// What the user is told of a word handed to the game that the game will not
// know: a typo must be seen, though the word still reaches the game.
std::string UnknownWordWarning(std::string_view token) {
  for (std::string_view keyword : {kGameKeywords[0], kGameKeywords[1], std::string_view("-f")}) {
    if (EqualsIgnoringCase(token, keyword))
      return Quoted(token) + " differs from the game option " + Quoted(keyword) +
             " only by letter case, and is not taken for it; it is handed to the game as it is";
  }
  return Quoted(token) + " is neither a folder nor an option vizu knows; it is handed to the game as it is";
}

// A word the command line reads as an option of its own.
bool IsOption(std::string_view token) { return token.starts_with("--") || token == "-f" || token == "-h"; }

class ArgumentParser {
 public:
  ArgumentParser(const std::vector<std::string>& arguments, const LaunchEnvironment& environment,
                 LaunchOptions& options)
      : arguments_(arguments), environment_(environment), options_(options) {}

  std::string Parse() {
    std::string dataFolder = "Data";
    bool dataFolderNamed = false;
    bool haveFolder = false;
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string& token = arguments_[next_++];
      if (token == "-f") {
        // The game's data-folder option: its value belongs to the game and
        // is never read as anything else.
        if (next_ >= arguments_.size()) return "-f needs the name of the game's data folder";
        // An empty name would make the data folder the file system's root.
        if (arguments_[next_].empty()) return "-f needs the name of the game's data folder, found \"\"";
        // An option there is a name forgotten, not a folder (one whose name
        // starts as an option is given as "./NAME").
        if (IsOption(arguments_[next_]))
          return "-f needs the name of the game's data folder, found the option " + Quoted(arguments_[next_]);
        options_.gameTokens.push_back(token);
        dataFolder = arguments_[next_];
        dataFolderNamed = true;
        options_.gameTokens.push_back(arguments_[next_++]);
      } else if (token == "-h") {
        options_.showHelp = true;
      } else if (token.starts_with("--")) {
        if (std::string reason = ParseHarnessOption(token); !reason.empty()) return reason;
      } else if (!haveFolder && !IsGameKeyword(token) && IsFolder(token)) {
        options_.gameFolder = Absolute(token, environment_.currentFolder);
        haveFolder = true;
      } else if (!haveFolder && !IsGameKeyword(token) && LooksLikeAPath(token)) {
        // A path that names no folder is a mistyped game folder, not a
        // token for the game; one that names a file says so.
        return NotAGameFolderMessage(token, Absolute(token, environment_.currentFolder));
      } else {
        if (!IsGameKeyword(token) && !IsFolder(token)) options_.warnings.push_back(UnknownWordWarning(token));
        options_.gameTokens.push_back(token);
      }
    }
    if (!options_.inputScript.empty() && !options_.headless)
      return "--input needs --headless: scripted input drives the headless backend only";
    if (!options_.toolScreenshots.empty() && !options_.headless)
      return "--tool-screenshot works with --headless only";
    if (!options_.screenshots.empty() && !options_.headless)
      return "--screenshot needs --headless: only the headless backend keeps its frames";
    if (!options_.audioCapture.empty() && !options_.headless)
      return "--audio-capture needs --headless: the headless backend pulls the sound itself";
    if (!haveFolder) {
      // The program's own folder first, then the current one; neither
      // holding a game leaves the game folder empty.
      for (const std::filesystem::path& folder : {environment_.programFolder, environment_.currentFolder}) {
        if (!folder.empty() && HoldsGameData(folder, dataFolder, dataFolderNamed)) {
          options_.gameFolder = Absolute(folder, "/");
          break;
        }
      }
    }
    return {};
  }

 private:
  std::string ParseHarnessOption(const std::string& option) {
    if (option == "--headless") {
      options_.headless = true;
    } else if (option == "--help") {
      options_.showHelp = true;
    } else if (option == "--version") {
      options_.showVersion = true;
    } else if (option == "--frames") {
      if (sawFrames_) return "--frames is given twice";
      sawFrames_ = true;
      const std::string* value = TakeValue();
      const auto frames = value ? ParseFrameNumber(*value) : std::nullopt;
      if (!frames) return "--frames needs a number of frames from 1 to 1000000000" + Found(value);
      options_.frameLimit = *frames;
    } else if (option == "--screenshot" || option == "--tool-screenshot") {
      const bool tool = option == "--tool-screenshot";
      const std::string* value = TakeValue();
      const std::string usage = option + " needs FRAME:FILE.png, with FRAME from 1 to 1000000000";
      if (value == nullptr) return usage;
      const size_t colon = value->find(':');
      const auto frame = colon == std::string::npos
                             ? std::nullopt
                             : ParseFrameNumber(std::string_view(*value).substr(0, colon));
      if (!frame) return usage + Found(value);
      const std::filesystem::path file = value->substr(colon + 1);
      if (!EqualsIgnoringCase(file.extension().string(), ".png") || file.stem().empty())
        return option + " writes PNG files only: the file name must end in .png" + Found(value);
      (tool ? options_.toolScreenshots : options_.screenshots)
          .push_back({*frame, Absolute(file, environment_.currentFolder)});
    } else if (option == "--input") {
      if (!options_.inputScript.empty()) return "--input is given twice";
      const std::string* value = TakeValue();
      if (value == nullptr || value->empty()) return "--input needs the file of an input script";
      options_.inputScript = Absolute(*value, environment_.currentFolder);
    } else if (option == "--audio-capture") {
      if (!options_.audioCapture.empty()) return "--audio-capture is given twice";
      const std::string* value = TakeValue();
      if (value == nullptr || !EqualsIgnoringCase(std::filesystem::path(*value).extension().string(), ".wav"))
        return "--audio-capture needs a WAV file name ending in .wav" + Found(value);
      options_.audioCapture = Absolute(*value, environment_.currentFolder);
    } else if (option == "--trace") {
      if (!options_.traceFile.empty()) return "--trace is given twice";
      const std::string* value = TakeValue();
      if (value == nullptr || value->empty()) return "--trace needs the name of the file to write";
      options_.traceFile = Absolute(*value, environment_.currentFolder);
    } else {
      return "unknown option " + Quoted(option);
    }
    return {};
  }

  const std::string* TakeValue() { return next_ < arguments_.size() ? &arguments_[next_++] : nullptr; }

  static std::string Found(const std::string* value) {
    return value ? ", found " + Quoted(*value) : std::string(", found nothing");
  }

  // A token with a separator, or one that names an existing file.
  bool LooksLikeAPath(const std::string& token) const {
    return token.find_first_of("/\\") != std::string::npos || Exists(token);
  }

  bool Exists(const std::string& token) const {
    std::error_code ec;
    return !token.empty() && std::filesystem::exists(Absolute(token, environment_.currentFolder), ec);
  }

  bool IsFolder(const std::string& token) const {
    std::error_code ec;
    return !token.empty() && std::filesystem::is_directory(Absolute(token, environment_.currentFolder), ec);
  }

  const std::vector<std::string>& arguments_;
  const LaunchEnvironment& environment_;
  LaunchOptions& options_;
  size_t next_ = 0;
  bool sawFrames_ = false;
};

}  // namespace

LaunchEnvironment LaunchEnvironment::OfThisProcess(const char* argv0) {
  LaunchEnvironment environment;
  std::error_code ec;
  environment.currentFolder = std::filesystem::current_path(ec);
  if (ec) environment.currentFolder = "/";
  // The kernel knows the executable's own path; argv[0] is the fallback.
  const std::string programFolder = platform::ProgramFolder();
  if (!programFolder.empty()) {
    environment.programFolder = std::filesystem::path(programFolder).parent_path();
  } else if (argv0 != nullptr) {
    environment.programFolder = Absolute(argv0, environment.currentFolder).parent_path();
  }
  return environment;
}

bool HoldsGameData(const std::filesystem::path& folder, std::string_view dataFolder, bool dataFolderNamed) {
  while (!dataFolder.empty() && (dataFolder.back() == '/' || dataFolder.back() == '\\'))
    dataFolder.remove_suffix(1);
  if (dataFolder.empty() || !platform::IsEntryOfKind(folder, platform::EntryKind::Folder)) return false;
  // Every name is found as the game's names are, so that nothing a link in
  // the folder leads out to is read or listed here.
  platform::HandleRegistry handles;
  platform::GameFiles files(folder, handles);
  if (dataFolderNamed) files.TrustFolder(dataFolder);
  const archive::GameFolders folders{files.GameFolder(), std::string(dataFolder) + "/"};
  const std::string extension = archive::ListedArchiveExtension(files, folders, std::string(kArchiveExtension));
  files.SetArchiveExtension(extension);
  const std::string archive = folders.MainArchive(extension).string();
  const std::string data = folders.DataPath().string() + "/";
  if (files.OpenLooseFile(archive)) return true;
  // Data behind a link that is not followed is the game all the same: its
  // start then says why it does not play.
  if (files.IsRefusedLink(archive) || files.IsRefusedLink(data)) return true;
  const platform::NameEndings archives{extension};
  const auto entries = files.ListOnDisk(data, &archives);
  if (!entries) return false;
  if (files.FindOnDisk(data + "BasicData/Vizu.dat")) return true;
  return std::any_of(entries->begin(), entries->end(), [&](const platform::FolderEntry& entry) {
    return !entry.isFolder && EqualsIgnoringCase(std::filesystem::path(entry.name).extension().string(), extension);
  });
}

std::string NoGameMessage(const LaunchEnvironment& environment) {
  std::string tried = environment.programFolder.string();
  if (environment.currentFolder != environment.programFolder) tried += " nor in " + environment.currentFolder.string();
  return "no game found in " + tried +
         " (a game's folder holds its Data folder or its .tesk archives); give the game's folder: vizu GAME_FOLDER";
}

bool ParseLaunchOptions(const std::vector<std::string>& arguments, const LaunchEnvironment& environment,
                        LaunchOptions& options, std::string& error) {
  LaunchOptions parsed;
  std::string reason = ArgumentParser(arguments, environment, parsed).Parse();
  if (!reason.empty()) {
    error = std::move(reason);
    return false;
  }
  options = std::move(parsed);
  return true;
}

}  // namespace shell
