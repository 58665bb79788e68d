#pragma once
// A section of a save file that a peek checked and keeps as bytes: the part
// of the snapshot it holds is built from them on first use. The file is the
// plain file the peek read, shared, and never changed, by every part of the
// snapshot that keeps a section of it and by the copies of the snapshot.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using SaveFileBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct KeptSaveSection {
  SaveFileBytes file;
  // The section's place in the file: from `begin` up to `end`.
  int32_t begin = 0;
  int32_t end = 0;
  // The save's version and text form, under which the section is read.
  int16_t version = 0;
  bool utf8 = false;
};

// Runs `read` on g_saveCursor over the section's bytes, under the save's
// version and text form. The cursor and the save globals are set aside
// first and put back after, so this may run in the middle of another read
// or write. True when `read` gave true and took exactly the section.
bool ReadKeptSaveSection(const KeptSaveSection& section, const std::function<bool()>& read);
