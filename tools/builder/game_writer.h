#pragma once
// Writes a whole small game's data folder from a description in code: the
// basic settings, the common events, the tilesets, the maps, the three
// databases and any images, each in its place below the data folder and all
// stored the same way.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/basic_settings.h"
#include "data/common_event.h"
#include "data/database.h"
#include "data/map_data.h"
#include "data/tile_set.h"
#include "platform/window/frame.h"

struct GameDescription {
  VizuBasicSettings settings;
  std::vector<CommonEvent> commonEvents = std::vector<CommonEvent>(1);
  std::vector<TileSet> tileSets = std::vector<TileSet>(1);
  // By file name below the data folder ("MapData/Town.mps").
  std::map<std::string, MapData> maps;
  // The databases, by their type data and definitions (kinds and links are
  // the runtime's business).
  Vizu_Database userDb;
  Vizu_Database systemDb;
  Vizu_Database variableDb;
  // Plain files (images, movies, sounds) by path below the data folder
  // ("Picture/Title.png"), written as they are.
  std::map<std::string, std::vector<uint8_t>> plainFiles;
  // How every file is stored. Texts not in UTF-8 are in the code page of
  // the settings' character-code type.
  DataFileOptions storage;
};

// Writes the files below `gameFolder` + `dataFolder` ("Data/" unless given).
// False when a file could not be written.
bool WriteGame(const GameDescription& game, const std::filesystem::path& gameFolder,
               const std::string& dataFolder = "Data/");

// Adds an image drawn by the description as a PNG file below the data folder
// ("BasicData/icon001.png").
void AddPngFile(GameDescription& game, const std::string& fileName, const platform::FrameView& image);
