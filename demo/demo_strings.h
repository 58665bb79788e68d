#pragma once
// The demo's notebook, a sub-menu of the title menu built on the string and
// database commands:
//   "Party"     the heroes' names and levels read from the user database by
//               their names, joined into one line cut to the window's width;
//   "Journal"   asks for a page name and a line (typed on a panel below its
//               prompt), appends the line to
//               "Journal/<page>.txt" (written with a byte-order mark) and
//               shows the page read back; a name that would leave the game
//               folder is refused, an empty one writes nothing, and Escape
//               in either field leaves the journal;
//   "Export"    writes the variable database's "Progress" type to
//               "Export/progress.csv";
//   "Restore"   reads that file back into the type, which then holds the
//               file's rows only;
//   "New quest" inserts an entry into "Progress" after the first and names it.
#include <cstdint>

#include "builder/game_writer.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_NOTEBOOK_ROW = "Notebook";
// The heroes of the user database's "Heroes" type: data names, levels.
inline constexpr const char* DEMO_HERO_NAMES[] = {"Ari", "Bram", "Cela", "Dunya"};
inline constexpr int32_t DEMO_HERO_LEVELS[] = {12, 9, 7, 15};
// The party line is cut to this many columns (a half-width letter is one):
// the message window's width, which the whole party fits.
inline constexpr int32_t DEMO_PARTY_LINE_COLUMNS = 54;
inline constexpr const char* DEMO_JOURNAL_FOLDER = "Journal";
inline constexpr const char* DEMO_EXPORT_FILE = "Export/progress.csv";
// The typed texts' longest lengths.
inline constexpr int32_t DEMO_PAGE_NAME_LENGTH = 16;
inline constexpr int32_t DEMO_JOURNAL_LINE_LENGTH = 60;
// "Progress" entry 0's quest, and the quests "New quest" names (numbered).
inline constexpr const char* DEMO_FIRST_QUEST = "Find the old key";
inline constexpr const char* DEMO_NEW_QUEST_TEXT = "Quest";

// Adds the notebook's common events and the heroes' entries; the title menu
// offers DEMO_NOTEBOOK_ROW, which calls DEMO_NOTEBOOK_EVENT.
void AddDemoStrings(GameDescription& game);
