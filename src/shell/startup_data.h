#pragma once
// Start-up's part in the game data: the form of the data (loose or keyed
// archives) with the refusal of each form that cannot be played, the kit's
// archive reading, the archives preloaded into memory and the game's private
// fonts.
#include <cstdint>
#include <memory>
#include <string>

namespace archive {
class ArchivePreloads;
}

// The archive reading handed to the kit; kept for the life of the process.
extern std::unique_ptr<archive::ArchivePreloads> g_archiveReading;

// Locates the game data, probes its archives and sets up the kit's archive
// reading. False after a refusal, which was printed on the standard error
// stream and shown in a message box, or once a termination signal has come
// (the archive scan stops between archives; nothing is refused then).
bool SetUpGameData();

// Preloads archives within 60 % of the available memory (at most
// 3,145,728,000 bytes), each below 128 MiB; their paths go to
// g_preloadedArchives. A termination signal stops it between archives and
// between pieces of one.
void PreloadGameArchives(uint64_t availableMemory);

// Lists the game's private font files: "*.ttf", "*.ttc", "*.otf", "*.fnt" of
// the game folder, then "*.ttf" and "*.ttc" of the data folder (each by its
// path: the folder's followed by its name), into g_addedFontFiles, and
// registers each with the kit's fonts for this process, read as a stream
// through the game's file layer (a font holds what its faces need, whatever
// its length). The files the kit cannot read (".fnt" fonts among them) are
// skipped and reported on the standard error stream: a few one by one, more
// in one line that counts them and names the first. A termination signal
// stops it between fonts.
void AddPrivateFonts();
// Removes the fonts AddPrivateFonts registered and empties g_addedFontFiles.
void RemovePrivateFonts();

// Releases the preloaded archives (in list order) and the archive reading.
void ReleaseGameArchives();
