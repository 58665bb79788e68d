// vizu-pack GAME_FOLDER: packs a game's data folder into keyed archives.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "builder/game_packer.h"
#include "data/archive/builtin_keys.h"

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
    "  --keys FILE         the built-in keys (default: vizu-keys.conf beside this program)\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "vizu-pack: %s\n", message.c_str());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  builder::PackOptions options;
  std::string keysFile = archive::BuiltinKeysFile().string();
  std::string gameFolder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return EXIT_SUCCESS;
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
      if (!text) return Fail(std::string(argument) + " needs a value");
      if (argument == "--variant") options.variant = std::atoi(text);
      if (argument == "--key") options.keyText = text;
      if (argument == "--extension") options.extension = text;
      if (argument == "--data-folder") options.dataFolder = text;
      if (argument == "--keys") keysFile = text;
      if (argument == "--huffman-extent") {
        const int extent = std::atoi(text);
        if (extent < 1 || extent > 254) return Fail("--huffman-extent must be 1 to 254");
        options.huffman = true;
        options.huffmanExtent = static_cast<uint8_t>(extent);
      }
    } else if (!argument.empty() && argument.front() == '-') {
      return Fail("unknown option " + std::string(argument) + "\n" + kUsage);
    } else if (gameFolder.empty()) {
      gameFolder = argument;
    } else {
      return Fail(std::string("one game folder only\n") + kUsage);
    }
  }
  if (gameFolder.empty()) return Fail(std::string("no game folder given\n") + kUsage);
  if (options.variant == 1000 && options.keyText.empty()) return Fail("variant 1000 needs --key");
  if (options.variant != 1000 && !options.keyText.empty()) return Fail("--key is for variant 1000 only");

  std::string error;
  const auto keys = archive::LoadBuiltinKeys(keysFile, error);
  if (!keys) return Fail(error);
  const auto report = builder::PackGame(gameFolder, options, *keys, error);
  if (!report) return Fail(error);
  for (const auto& archive : report->archives) std::printf("wrote %s\n", archive.string().c_str());
  if (report->listFile) std::printf("wrote %s\n", report->listFile->string().c_str());
  std::printf("%zu files packed", report->packedFiles);
  if (report->looseFiles > 0) std::printf(", %zu left loose in the data folder", report->looseFiles);
  std::printf("\n");
  return EXIT_SUCCESS;
}
