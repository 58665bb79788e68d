#pragma once
// Save files for fixtures: the frame of a save (header, title, version,
// replay part, markers, seeds and check byte) around sections given as
// bytes, for the files the runtime's own writer never makes: without the
// UTF-8 mark (code-page titles), of another game, of another version, with
// a replay record, with bytes after the end. The sections themselves come
// from the runtime's section writers (SaveSectionsOf) or from the test.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Vizu_SaveSnapshot;

struct SaveFileShape {
  std::string title;  // the stored bytes: UTF-8, or the code page without utf8
  int16_t version = 142;
  bool utf8 = true;
  std::array<uint8_t, 3> seeds = {0, 0, 0};  // all 0: a plain body, no check byte
  // From the map section to the end of the variable database's section.
  std::vector<uint8_t> sections;
  // A replay record (code, value) when present; values are ints from code 250 on.
  bool withReplay = false;
  std::vector<std::pair<uint8_t, int32_t>> replay;
  std::vector<uint8_t> tail;  // bytes after the closing marker
};

std::vector<uint8_t> WriteSaveFrame(const SaveFileShape& shape);

// The sections of `snapshot` as the runtime's writers write them, from the
// map section to the variable database's.
std::vector<uint8_t> SaveSectionsOf(Vizu_SaveSnapshot& snapshot);
// The same in the layout of an older `version`, as far as the owners write
// older layouts (the system record does; the variable store and the
// variable database write one layout that older versions share from 125).
std::vector<uint8_t> SaveSectionsOf(Vizu_SaveSnapshot& snapshot, int16_t version);
