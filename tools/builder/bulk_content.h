#pragma once
// Fills a game description with generated content of the size a big
// finished game carries: tens of database types per database with up to a
// few thousand entries, wide rows, names and long descriptions, and a few
// hundred common events with long command lists. The content is made to be
// read (start-up, loading and memory benchmarks), not to be played: the
// common events are all called ones, so none starts by itself. The same
// shape and seed give the same content.
#include <cstdint>
#include <random>
#include <vector>

#include "builder/game_writer.h"
#include "data/common_event.h"
#include "data/database.h"

struct BulkContentShape {
  int32_t typesPerDatabase = 30;
  // Entry counts spread evenly on a log scale between these.
  int32_t fewestEntries = 20;
  int32_t mostEntries = 2000;
  // Items per type, up to DB_MAX_ITEMS; about a third of them texts.
  int32_t fewestItems = 4;
  int32_t mostItems = 40;
  // Texts are names of a few to 24 bytes, and one text item in four
  // (after the first) holds descriptions of up to this many bytes.
  int32_t longestText = 300;
  int32_t commonEvents = 400;
  int32_t fewestCommands = 5;
  int32_t mostCommands = 300;
  uint32_t seed = 20240611;
};

// Appends the shape's types to `db` after the types it already has (whose
// numbers a game reads stay as they were); the cells hold generated values.
void AddBulkDatabaseTypes(Vizu_Database& db, const BulkContentShape& shape, std::mt19937& random);

// Appends the shape's common events to `events`, numbered by their place.
void AddBulkCommonEvents(std::vector<CommonEvent>& events, const BulkContentShape& shape, std::mt19937& random);

// Both of the above for the three databases and the common events of `game`.
void AddBulkContent(GameDescription& game, const BulkContentShape& shape = {});
