#pragma once
// A game folder of one sound file for the sound benchmarks, loose or packed,
// with the kit reading it and the system database's sound types (entries
// 0 to 19 of each kind for files given by number, 20 to 29 the spare slots
// of files given by name), and the time a piece of work takes.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/database_writer.h"
#include "data/archive/archive_preloads.h"
#include "data/database.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/files/game_files.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace bench_scene {

namespace fs = std::filesystem;

// A game folder with one sound file `name`, the kit reading it, and the
// system database's sound types. Packed, the archive's files are
// compressed, with `huffman` also Huffman-coded.
class NamedSoundScene {
 public:
  NamedSoundScene(bool packed, const std::string& name, const std::vector<uint8_t>& bytes, bool huffman = false)
      : folder_(fs::temp_directory_path() / ("vizu_named_sound_bench_" + std::to_string(getpid()))),
        preloads_(kKeyText, kPadding) {
    fs::create_directories(folder_ / "Data");
    mallopt(M_MMAP_THRESHOLD, 1 << 17);  // freed samples go back to the system, unseen by the next measure
    if (packed) {
      builder::ArchiveWriter writer;
      writer.AddFile(name, bytes);
      builder::ArchiveWriteOptions options;
      options.keyText = kKeyText;
      options.paddingText = kPadding;
      options.huffman = huffman;
      std::string error;
      writer.WriteTo(folder_ / "Data.tesk", options, error);
    } else {
      std::ofstream(folder_ / "Data" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_);
    if (packed) platform::TheKit().files().SetArchiveReading(preloads_.Opener(), ".tesk", kKeyText, true);
    g_dataFolder = "Data/";
    g_seAndBgm = 3;
    g_systemDb = Vizu_Database();
    g_systemDb.kind = DbKind::System;
    const std::vector<DbItemSpec> items = {{"File", DB_KIND_TEXT, 0}, {"Volume", DB_KIND_NUMBER, 0},
                                           {"Tempo", DB_KIND_NUMBER, 0}, {"Extra", DB_KIND_NUMBER, 0}};
    AddDatabaseType(g_systemDb, "Maps", items, 1);
    for (int32_t count : {30, 30, 30}) AddDatabaseType(g_systemDb, "Sounds", items, count);
    for (int32_t kind = 0; kind < 3; ++kind) g_runState.soundIdLimits[kind] = g_systemDb.GetDataCount(kind + 1) - 10;
  }
  ~NamedSoundScene() {
    ResetSoundManager();
    g_systemDb = Vizu_Database();
    g_dataFolder.clear();
    platform::RemoveKit();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The file named under `names` spellings, from an empty cache; the
  // sounds stay loaded until the next call.
  // The music `name` played by name from a position `plays` times, a
  // frame's mixing after each.
  static void PlayFromAPosition(const std::string& name, int plays) {
    std::vector<float> frame(2 * 800);
    for (int i = 0; i < plays; ++i) {
      const int32_t slot = g_soundManager.PlayNamed(SOUND_BGM, 0, 0, 100, 100, 1000, name);
      if (slot >= 0) g_soundManager.Play(SOUND_BGM, slot, 0, 1000, -1);
      g_soundManager.Update();
      platform::TheKit().mixer().Render(frame.data(), 800);
    }
  }

  static void NameIt(int names) {
    ResetSoundManager();
    g_soundManager.SizeTables();
    g_soundManager.preloaded = 1;
    g_runState.namedSoundRing = {0, 0, 0};
    std::string prefix;
    for (int i = 0; i < names; ++i) {
      g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, prefix + "se.wav");
      prefix += "./";
    }
  }

 private:
  static constexpr const char* kKeyText = "Bench Key";
  static constexpr const char* kPadding = "Bench-Pad";
  fs::path folder_;
  archive::ArchivePreloads preloads_;
};

template <class Work>
double Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench_scene
