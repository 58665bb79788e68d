#pragma once
// Every number by which the demo's events name a value or a thing, in one
// place: its normal variables (numbers, and the flags the pages wait on),
// its string variables, its pictures and its common events. Each meaning
// has numbers of its own, a run of them where it keeps one value per save
// slot; DEMO_NUMBERS lists every meaning with its run, so a test can tell
// that no two meanings share a number. A new meaning takes free numbers
// here and a row in DEMO_NUMBERS.
//
// Variables are given by their number in their set; DemoNormal and
// DemoString make the address an event command names them by.
#include <cstdint>

#include "interpreter/variable_ids.h"

inline constexpr int32_t DemoNormal(int32_t number) { return VAR_ID_NORMAL_BASE + number; }
inline constexpr int32_t DemoString(int32_t number) { return VAR_ID_STRING_BASE + number; }

// The save slots the crystals and the title list.
inline constexpr int32_t DEMO_SAVE_SLOT_COUNT = 3;

// ---- normal variables (the demo has 100: 0 to 99) ----
// The opening runs while variable 0 is 0; the set-up's return value marks it done.
inline constexpr int32_t DEMO_OPENING_DONE_VARIABLE = 0;
// The parallel clock: frames of the running second, whole seconds.
inline constexpr int32_t DEMO_CLOCK_FRAMES_VARIABLE = 1;
inline constexpr int32_t DEMO_CLOCK_SECONDS_VARIABLE = 2;
// The opening's loop: the gold it gathers, its passes, whether it made the party rich.
inline constexpr int32_t DEMO_GOLD_VARIABLE = 3;
inline constexpr int32_t DEMO_PASSES_VARIABLE = 4;
inline constexpr int32_t DEMO_RICH_VARIABLE = 5;
// 1 once the pressure plate has opened the gate.
inline constexpr int32_t DEMO_GATE_VARIABLE = 6;
// The time of day: 0 while the title shows, 1 from "New game" on, 2 once the
// dusk has fallen (demo_music_and_dusk.h). The town shows the title while it is 0.
inline constexpr int32_t DEMO_DAY_VARIABLE = 7;
// The elder's answer: 0 before he asked, then the row picked (1 to 3).
inline constexpr int32_t DEMO_ELDER_ANSWER_VARIABLE = 10;
// The save point: the map of the crystal that opened the menu (saved with
// the game), and per slot, read out of its file for the slot list, whether
// it holds a save, its map, its label row, its play time in seconds, and
// that time's minutes and seconds.
inline constexpr int32_t DEMO_SAVE_PLACE_VARIABLE = 30;
inline constexpr int32_t DEMO_SLOT_USED_VARIABLE = 31;
inline constexpr int32_t DEMO_SLOT_MAP_VARIABLE = DEMO_SLOT_USED_VARIABLE + DEMO_SAVE_SLOT_COUNT;
inline constexpr int32_t DEMO_SLOT_LABEL_VARIABLE = DEMO_SLOT_MAP_VARIABLE + DEMO_SAVE_SLOT_COUNT;
inline constexpr int32_t DEMO_SLOT_TIME_VARIABLE = DEMO_SLOT_LABEL_VARIABLE + DEMO_SAVE_SLOT_COUNT;
inline constexpr int32_t DEMO_SLOT_MINUTES_VARIABLE = DEMO_SLOT_TIME_VARIABLE + DEMO_SAVE_SLOT_COUNT;
inline constexpr int32_t DEMO_SLOT_SECONDS_VARIABLE = DEMO_SLOT_MINUTES_VARIABLE + DEMO_SAVE_SLOT_COUNT;
// The key code the orchard's prompt waited for.
inline constexpr int32_t DEMO_PROMPT_KEY_VARIABLE = 80;
// 1 once the party crossed the stream: the sign's second page and the bridge.
inline constexpr int32_t DEMO_CROSSED_VARIABLE = 81;
// The notebook: a hero's level as it is read, the count of quests added,
// the game's font size kept while the journal types in larger letters.
inline constexpr int32_t DEMO_HERO_LEVEL_VARIABLE = 90;
inline constexpr int32_t DEMO_QUESTS_ADDED_VARIABLE = 91;
inline constexpr int32_t DEMO_SAVED_FONT_SIZE_VARIABLE = 92;
// Whether the message frame is shown (0 or 1).
inline constexpr int32_t DEMO_MESSAGE_FRAME_VARIABLE = 95;

// ---- string variables ----
// The notebook: the party line, the page name, the typed line, the page's
// text, a hero's name.
inline constexpr int32_t DEMO_PARTY_LINE_STRING = 10;
inline constexpr int32_t DEMO_PAGE_NAME_STRING = 11;
inline constexpr int32_t DEMO_JOURNAL_LINE_STRING = 12;
inline constexpr int32_t DEMO_PAGE_TEXT_STRING = 13;
inline constexpr int32_t DEMO_HERO_NAME_STRING = 14;
// The last error text before a save, to tell whether the save failed.
inline constexpr int32_t DEMO_SAVE_ERROR_STRING = 20;

// ---- pictures (a lower number is drawn first) ----
// The title's, from the sky at the back to the sprite; the title menu takes
// them down as one run, and fades the hint (panel to sprite) as another.
inline constexpr int32_t DEMO_TITLE_BACK = 1;
inline constexpr int32_t DEMO_TITLE_LOGO = 2;
inline constexpr int32_t DEMO_TITLE_PANEL = 3;
inline constexpr int32_t DEMO_TITLE_PROMPT = 4;
inline constexpr int32_t DEMO_TITLE_SPRITE = 5;
// The journal's typing panel and the label on it, erased together.
inline constexpr int32_t DEMO_TYPING_PANEL_PICTURE = 19;
inline constexpr int32_t DEMO_TYPING_LABEL_PICTURE = 20;
// The orchard's prompt: a panel and its text, erased together.
inline constexpr int32_t DEMO_PROMPT_PANEL_PICTURE = 80;
inline constexpr int32_t DEMO_PROMPT_TEXT_PICTURE = 81;
// The frame behind the messages.
inline constexpr int32_t DEMO_MESSAGE_FRAME_PICTURE = 90;

// ---- common events ----
inline constexpr int32_t DEMO_GREETING_EVENT = 0;
inline constexpr int32_t DEMO_OPENING_EVENT = 1;
inline constexpr int32_t DEMO_SETUP_EVENT = 2;
inline constexpr int32_t DEMO_TICKER_EVENT = 3;
inline constexpr int32_t DEMO_CLOCK_EVENT = 4;
inline constexpr int32_t DEMO_TITLE_EVENT = 5;
inline constexpr int32_t DEMO_TITLE_MENU_EVENT = 6;
inline constexpr int32_t DEMO_NOTEBOOK_EVENT = 7;
inline constexpr int32_t DEMO_PARTY_LINE_EVENT = 20;
inline constexpr int32_t DEMO_JOURNAL_EVENT = 21;
inline constexpr int32_t DEMO_EXPORT_EVENT = 22;
inline constexpr int32_t DEMO_RESTORE_EVENT = 23;
inline constexpr int32_t DEMO_NEW_QUEST_EVENT = 24;
inline constexpr int32_t DEMO_SAVE_MENU_EVENT = 30;
inline constexpr int32_t DEMO_SAVE_SLOTS_EVENT = 31;
inline constexpr int32_t DEMO_DUSK_EVENT = 40;
inline constexpr int32_t DEMO_MESSAGE_FRAME_EVENT = 45;
inline constexpr int32_t DEMO_PHOTO_EVENT = 60;
inline constexpr int32_t DEMO_DEBUG_LOG_EVENT = 70;

// ---- the list ----
enum class DemoNumberKind { NormalVariable, StringVariable, Picture, CommonEvent };

// A meaning and the numbers it holds: `count` of them from `first`.
struct DemoNumber {
  const char* meaning;
  DemoNumberKind kind;
  int32_t first;
  int32_t count = 1;
};

inline constexpr DemoNumber DEMO_NUMBERS[] = {
    {"Opening done", DemoNumberKind::NormalVariable, DEMO_OPENING_DONE_VARIABLE},
    {"Clock frames", DemoNumberKind::NormalVariable, DEMO_CLOCK_FRAMES_VARIABLE},
    {"Clock seconds", DemoNumberKind::NormalVariable, DEMO_CLOCK_SECONDS_VARIABLE},
    {"Gold", DemoNumberKind::NormalVariable, DEMO_GOLD_VARIABLE},
    {"Opening passes", DemoNumberKind::NormalVariable, DEMO_PASSES_VARIABLE},
    {"Rich", DemoNumberKind::NormalVariable, DEMO_RICH_VARIABLE},
    {"Gate open", DemoNumberKind::NormalVariable, DEMO_GATE_VARIABLE},
    {"Time of day", DemoNumberKind::NormalVariable, DEMO_DAY_VARIABLE},
    {"Elder's answer", DemoNumberKind::NormalVariable, DEMO_ELDER_ANSWER_VARIABLE},
    {"Save crystal's map", DemoNumberKind::NormalVariable, DEMO_SAVE_PLACE_VARIABLE},
    {"Slot used", DemoNumberKind::NormalVariable, DEMO_SLOT_USED_VARIABLE, DEMO_SAVE_SLOT_COUNT},
    {"Slot map", DemoNumberKind::NormalVariable, DEMO_SLOT_MAP_VARIABLE, DEMO_SAVE_SLOT_COUNT},
    {"Slot label row", DemoNumberKind::NormalVariable, DEMO_SLOT_LABEL_VARIABLE, DEMO_SAVE_SLOT_COUNT},
    {"Slot play time", DemoNumberKind::NormalVariable, DEMO_SLOT_TIME_VARIABLE, DEMO_SAVE_SLOT_COUNT},
    {"Slot minutes", DemoNumberKind::NormalVariable, DEMO_SLOT_MINUTES_VARIABLE, DEMO_SAVE_SLOT_COUNT},
    {"Slot seconds", DemoNumberKind::NormalVariable, DEMO_SLOT_SECONDS_VARIABLE, DEMO_SAVE_SLOT_COUNT},
    {"Orchard prompt key", DemoNumberKind::NormalVariable, DEMO_PROMPT_KEY_VARIABLE},
    {"Stream crossed", DemoNumberKind::NormalVariable, DEMO_CROSSED_VARIABLE},
    {"Hero level", DemoNumberKind::NormalVariable, DEMO_HERO_LEVEL_VARIABLE},
    {"Quests added", DemoNumberKind::NormalVariable, DEMO_QUESTS_ADDED_VARIABLE},
    {"Saved font size", DemoNumberKind::NormalVariable, DEMO_SAVED_FONT_SIZE_VARIABLE},
    {"Message frame shown", DemoNumberKind::NormalVariable, DEMO_MESSAGE_FRAME_VARIABLE},

    {"Party line", DemoNumberKind::StringVariable, DEMO_PARTY_LINE_STRING},
    {"Page name", DemoNumberKind::StringVariable, DEMO_PAGE_NAME_STRING},
    {"Journal line", DemoNumberKind::StringVariable, DEMO_JOURNAL_LINE_STRING},
    {"Page text", DemoNumberKind::StringVariable, DEMO_PAGE_TEXT_STRING},
    {"Hero name", DemoNumberKind::StringVariable, DEMO_HERO_NAME_STRING},
    {"Error text before a save", DemoNumberKind::StringVariable, DEMO_SAVE_ERROR_STRING},

    {"Title sky", DemoNumberKind::Picture, DEMO_TITLE_BACK},
    {"Title logo", DemoNumberKind::Picture, DEMO_TITLE_LOGO},
    {"Title panel", DemoNumberKind::Picture, DEMO_TITLE_PANEL},
    {"Title prompt", DemoNumberKind::Picture, DEMO_TITLE_PROMPT},
    {"Title sprite", DemoNumberKind::Picture, DEMO_TITLE_SPRITE},
    {"Typing panel", DemoNumberKind::Picture, DEMO_TYPING_PANEL_PICTURE},
    {"Typing label", DemoNumberKind::Picture, DEMO_TYPING_LABEL_PICTURE},
    {"Orchard prompt panel", DemoNumberKind::Picture, DEMO_PROMPT_PANEL_PICTURE},
    {"Orchard prompt text", DemoNumberKind::Picture, DEMO_PROMPT_TEXT_PICTURE},
    {"Message frame", DemoNumberKind::Picture, DEMO_MESSAGE_FRAME_PICTURE},

    {"Greeting", DemoNumberKind::CommonEvent, DEMO_GREETING_EVENT},
    {"Opening", DemoNumberKind::CommonEvent, DEMO_OPENING_EVENT},
    {"Setup", DemoNumberKind::CommonEvent, DEMO_SETUP_EVENT},
    {"Ticker", DemoNumberKind::CommonEvent, DEMO_TICKER_EVENT},
    {"Clock", DemoNumberKind::CommonEvent, DEMO_CLOCK_EVENT},
    {"Title", DemoNumberKind::CommonEvent, DEMO_TITLE_EVENT},
    {"Title menu", DemoNumberKind::CommonEvent, DEMO_TITLE_MENU_EVENT},
    {"Notebook", DemoNumberKind::CommonEvent, DEMO_NOTEBOOK_EVENT},
    {"Party line", DemoNumberKind::CommonEvent, DEMO_PARTY_LINE_EVENT},
    {"Journal", DemoNumberKind::CommonEvent, DEMO_JOURNAL_EVENT},
    {"Export", DemoNumberKind::CommonEvent, DEMO_EXPORT_EVENT},
    {"Restore", DemoNumberKind::CommonEvent, DEMO_RESTORE_EVENT},
    {"New quest", DemoNumberKind::CommonEvent, DEMO_NEW_QUEST_EVENT},
    {"Save menu", DemoNumberKind::CommonEvent, DEMO_SAVE_MENU_EVENT},
    {"Save slots", DemoNumberKind::CommonEvent, DEMO_SAVE_SLOTS_EVENT},
    {"Dusk", DemoNumberKind::CommonEvent, DEMO_DUSK_EVENT},
    {"Message frame", DemoNumberKind::CommonEvent, DEMO_MESSAGE_FRAME_EVENT},
    {"Photo", DemoNumberKind::CommonEvent, DEMO_PHOTO_EVENT},
    {"Debug log", DemoNumberKind::CommonEvent, DEMO_DEBUG_LOG_EVENT},
};
