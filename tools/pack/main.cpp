// vizu-pack GAME_FOLDER: packs a game's data folder into keyed archives.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "builder/game_packer.h"
#include "builder/pack_progress_lines.h"
#include "command_line/whole_number.h"
#include "data/archive/builtin_keys.h"
#include "platform/system/file_size_signal.h"
#include "platform/system/termination_signals.h"

namespace {

constexpr const char* kUsage =
    "usage: vizu-pack [options] GAME_FOLDER\n"
    "Packs GAME_FOLDER/Data into GAME_FOLDER/Data.tesk.\n"
    "  --per-folder        one archive per folder of the data folder (Data/Map.tesk, ...);\n"
    "                      files lying directly in the data folder stay loose\n"
    "  --variant N         archive variant: 10 (default), 11, 12 or 1000\n"
    "  --key TEXT          key text of variant 1000, told to the runtime by GAME_FOLDER/List.data\n"
    "  --extension .EXT    archive extension (default .tesk; another one is told by List.data)\n"
    "  --data-folder NAME  the data folder (default Data)\n"
    "  --huffman           Huffman-code files where that makes them smaller\n"
    "  --huffman-extent N  Huffman-code only N KiB at each end of a file (1..254)\n"
    "  --no-compress       store files as they are\n"
    "  --keys FILE         the built-in keys (default: vizu-keys.conf beside this program,\n"
    "                      else in ../share/vizu from this program's folder, where the\n"
    "                      install puts it)\n"
    "  -h, --help          show this text\n"
    "  --version           show the program's version\n"
    "Archives are written under temporary names and renamed when all are complete,\n"
    "so a run that fails (a full disk, a limit on file size) or is stopped (Ctrl+C,\n"
    "kill, a limit on CPU time) leaves nothing half-written; a stopped run says so\n"
    "and ends by the signal that stopped it. Only what the game reads loose is\n"
    "packed: a symbolic link leading out of GAME_FOLDER, a named pipe or a device\n"
    "in the data folder fails the packing, named. A packing that takes more than a few\n"
    "seconds says on the error stream what it is at: each file of 8 MiB or more as\n"
    "it starts, and at most 3 seconds apart the files packed, the one being packed,\n"
    "what is done to it and how much. Files are read in pieces, never held whole.\n"
    "Exit status: 0 when packed, 1 when packing failed, 2 for a wrong command line\n"
    "(a GAME_FOLDER that does not exist among them).\n";

constexpr int kExitBadOptions = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vizu-pack: %s\n", message.c_str());
  return EXIT_FAILURE;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "vizu-pack: %s\nTry 'vizu-pack --help' for more information.\n", message.c_str());
  return kExitBadOptions;
}

// Ends a run whose lines are all said: by the ending signal that stopped it,
// as its sender expects, or with `status`; a failed write of the lines (a
// full disk, the limit on file size) is said and fails the run.
int End(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int failure = errno;
    status = Fail("cannot write the output" + (failure != 0 ? ": " + std::string(std::strerror(failure)) : ""));
  }
  platform::EndByTerminationSignal();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the limit on the size of files fails as on a full disk,
  // and the packing's failure says so and removes its temporaries.
  platform::IgnoreFileSizeSignal();
  builder::PackOptions options;
  std::string keysFile;  // the program's places unless --keys names one
  std::string gameFolder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return End(EXIT_SUCCESS);
    } else if (argument == "--version") {
      std::puts("vizu-pack " VIZU_VERSION);
      return End(EXIT_SUCCESS);
    } else if (argument == "--per-folder") {
      options.perFolder = true;
    } else if (argument == "--huffman") {
      options.huffman = true;
    } else if (argument == "--no-compress") {
      options.lz = false;
      options.huffman = false;
    } else if (argument == "--variant" || argument == "--key" || argument == "--extension" ||
               argument == "--data-folder" || argument == "--keys" || argument == "--huffman-extent") {
      const char* text = value();
      if (!text) return Usage(std::string(argument) + " needs a value");
      if (argument == "--variant") {
        const auto variant = command_line::WholeNumber(text, 0, 1000);
        if (!variant || (*variant != 10 && *variant != 11 && *variant != 12 && *variant != 1000))
          return Usage(std::string("--variant must be 10, 11, 12 or 1000, found \"") + text + "\"");
        options.variant = *variant;
      }
      if (argument == "--key") options.keyText = text;
      if (argument == "--extension") options.extension = text;
      if (argument == "--data-folder") options.dataFolder = text;
      if (argument == "--keys") keysFile = text;
      if (argument == "--huffman-extent") {
        const auto extent = command_line::WholeNumber(text, 1, 254);
        if (!extent) return Usage(std::string("--huffman-extent must be 1 to 254, found \"") + text + "\"");
        options.huffman = true;
        options.huffmanExtent = static_cast<uint8_t>(*extent);
      }
    } else if (!argument.empty() && argument.front() == '-') {
      return Usage("unknown option " + std::string(argument));
    } else if (gameFolder.empty()) {
      gameFolder = argument;
    } else {
      return Usage("one game folder only");
    }
  }
  if (gameFolder.empty()) return Usage("no game folder given");
  if (options.variant == 1000 && options.keyText.empty()) return Usage("variant 1000 needs --key");
  if (options.variant != 1000 && !options.keyText.empty()) return Usage("--key is for variant 1000 only");
  // A game folder that is none, or options that cannot be, are a wrong
  // command line, told before the keys file is looked for.
  if (std::string problem = builder::PackRequestProblem(gameFolder, options); !problem.empty()) return Usage(problem);

  // From here Ctrl+C, kill, a closing terminal and the other ending signals
  // stop the packing between files, its temporaries removed.
  platform::InstallTerminationHandlers();
  std::string error;
  const auto keys = archive::LoadProgramBuiltinKeys(keysFile, error);
  if (!keys) return End(Fail(error));
  // A long packing says what it is at, on the error stream, which the
  // lines of the result do not use.
  builder::PackProgressLines progressLines(
      [](const std::string& line) { std::fprintf(stderr, "vizu-pack: %s\n", line.c_str()); },
      [] { return builder::PackProgressLines::Clock::now(); });
  options.progress = [&](const std::filesystem::path& archive, const builder::ArchiveProgress& progress) {
    progressLines.Told(archive, progress);
  };
  const auto report = builder::PackGame(gameFolder, options, *keys, error);
  if (!report) return End(Fail(error));
  for (const auto& archive : report->archives) std::printf("wrote %s\n", archive.string().c_str());
  if (report->listFile) std::printf("wrote %s\n", report->listFile->string().c_str());
  std::printf("%zu %s packed", report->packedFiles, report->packedFiles == 1 ? "file" : "files");
  if (report->looseFiles > 0) std::printf(", %zu left loose in the data folder", report->looseFiles);
  std::printf("\n");
  if (report->basicSettingsMissing)
    std::fprintf(stderr, "vizu-pack: %s/%s/%s was not found: what the data folder holds was packed, but a game "
                 "without its basic settings does not start\n", options.dataFolder.c_str(),
                 builder::kPackBasicSettingsFolder, builder::kPackBasicSettingsFileName);
  return End(EXIT_SUCCESS);
}
