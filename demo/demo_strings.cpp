#include "demo_strings.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variables.h"
#include "data/common_event.h"
#include "data/event_command_codes.h"
#include "demo_common_events.h"
#include "demo_message_frame.h"
#include "demo_panel.h"

namespace {

constexpr int32_t SYSTEM = 9'000'000;
// String-command operations and source kinds used here.
constexpr int32_t STR_SET = 0x000, STR_APPEND = 0x100, STR_READ = 0x500, STR_WRITE_FILE = 0x600;
constexpr int32_t SOURCE_LITERAL = 0, SOURCE_TYPED = 3;
constexpr int32_t CANCELLABLE_INPUT = 0x1000;
// The text-input field's state (system value 39): -1 once it was left with
// Escape, 0 once confirmed.
constexpr int32_t TEXT_FIELD_STATE_VALUE = SYSTEM + 39, FIELD_CANCELLED = -1;
constexpr int32_t OP_NOT_EQUAL = 5;
constexpr int32_t WRITE_WITH_BOM = 1;
// Database numbers of the flags word, and the operations.
constexpr int32_t VARIABLE_DB = 0, USER_DB = 2;
constexpr int32_t DB_WRITE = 0, DB_READ = 1, DB_TEXT_MODE = 2;
constexpr int32_t CSV_IMPORT = 0, CSV_EXPORT = 1, ENTRIES_INSERT = 0, ENTRIES_REMOVE = 1;
// More entries than a type holds: a removal of this many from data 0 empties it.
constexpr int32_t ALL_ENTRIES = 10'000;
constexpr int32_t CSV_ROWS = 100;
constexpr const char* REFUSED = "<refused>";
constexpr const char* NO_FILE = "<NoFile>";
constexpr const char* HEROES_TYPE = "Heroes";
constexpr const char* PROGRESS_TYPE = "Progress";

std::string Code(const char* code, int32_t number) { return std::string("\\") + code + "[" + std::to_string(number) + "]"; }
std::string PagePath() { return std::string(DEMO_JOURNAL_FOLDER) + "/" + Code("s", DEMO_PAGE_NAME_STRING) + ".txt"; }

EventScript& Say(EventScript& script, const std::string& text) { return script.Command(CMD_MESSAGE, {}, {text}); }

EventScript& Text(EventScript& script, int32_t number, int32_t operation, const std::string& literal,
                  int32_t sourceVariable = 0) {
  return SetString(script, DemoString(number), StringFlags(SOURCE_LITERAL, operation), literal, sourceVariable);
}

// A choice row's branch case: the first row is case 2.
int32_t RowCase(int32_t row) { return row + 2; }
int32_t CancelRow(int32_t row) { return (row + 2) << 4; }

// Each hero's name and level read by the type's, the entry's and the items'
// names, joined; the line cut to the window's width and shown.
std::vector<EventCommand> PartyLineCommands() {
  EventScript script;
  Text(script, DEMO_PARTY_LINE_STRING, STR_SET, "Party:");
  DatabaseFlags read;
  read.database = USER_DB;
  read.operation = DB_READ;
  read.typeByName = read.dataByName = read.itemByName = true;
  for (size_t k = 0; k < std::size(DEMO_HERO_NAMES); ++k) {
    const char* hero = DEMO_HERO_NAMES[k];
    DatabaseCell(script, 0, 0, 0, read, DemoString(DEMO_HERO_NAME_STRING), {}, {HEROES_TYPE, hero, "Name"});
    DatabaseCell(script, 0, 0, 0, read, DemoNormal(DEMO_HERO_LEVEL_VARIABLE), {}, {HEROES_TYPE, hero, "Level"});
    // A slash between two heroes, none after the last.
    const std::string separator = k == 0 ? " " : " / ";
    Text(script, DEMO_PARTY_LINE_STRING, STR_APPEND,
         separator + Code("s", DEMO_HERO_NAME_STRING) + " Lv" + Code("v", DEMO_HERO_LEVEL_VARIABLE));
  }
  Text(script, DEMO_PARTY_LINE_STRING, STR_READ,
       "<<CUT_STRING_WIDTH_COUNT=" + std::to_string(DEMO_PARTY_LINE_COLUMNS) + ">>" + Code("s", DEMO_PARTY_LINE_STRING));
  Say(script, Code("s", DEMO_PARTY_LINE_STRING));
  return script.Build();
}

// The typing panel: a window of the message skin in the middle of the
// screen, the prompt on its first line and the field on its second, in
// letters larger than the game's usual ones.
constexpr DemoBox TYPING_PANEL = {30, 236, 580, 112};
constexpr int32_t TYPING_LABEL_X = 54, TYPING_LABEL_Y = 256, TYPING_FIELD_Y = 300;
constexpr int32_t TYPING_FONT_SIZE = 20;
// System values: the default font size (the field's and new text
// pictures'), and the field's place.
constexpr int32_t FONT_SIZE_VALUE = SYSTEM + 8, FIELD_X_VALUE = SYSTEM + 40, FIELD_Y_VALUE = SYSTEM + 41;

EventScript& SetNumber(EventScript& script, int32_t target, int32_t valueOrAddress) {
  return SetVariable(script, target, valueOrAddress, 0, VariableFlags(0, 0));
}

void OpenTypingPanel(EventScript& script) {
  SetNumber(script, DemoNormal(DEMO_SAVED_FONT_SIZE_VARIABLE), FONT_SIZE_VALUE);
  SetNumber(script, FONT_SIZE_VALUE, TYPING_FONT_SIZE);
  SetNumber(script, FIELD_X_VALUE, TYPING_LABEL_X);
  SetNumber(script, FIELD_Y_VALUE, TYPING_FIELD_Y);
  AddPictureCommand(script, DemoPanel(DEMO_TYPING_PANEL_PICTURE, DEMO_MESSAGE_SKIN_FILE, TYPING_PANEL, false));
}

void CloseTypingPanel(EventScript& script) {
  PictureCommand erase = PictureErase(DEMO_TYPING_PANEL_PICTURE, 0);
  erase.rangeEnd = DEMO_TYPING_LABEL_PICTURE;
  AddPictureCommand(script, erase);
  SetNumber(script, FONT_SIZE_VALUE, DemoNormal(DEMO_SAVED_FONT_SIZE_VARIABLE));
}

void ShowLabel(EventScript& script, const std::string& text) {
  PictureCommand label;
  label.number = DEMO_TYPING_LABEL_PICTURE;
  label.display = PICTURE_DISPLAY_TEXT;
  label.text = text;
  label.x = TYPING_LABEL_X;
  label.y = TYPING_LABEL_Y;
  AddPictureCommand(script, label);
}

// A field the player may leave with Escape, which leaves the target empty.
EventScript& Typed(EventScript& script, int32_t number, int32_t maxLength) {
  return SetString(script, DemoString(number), StringFlags(SOURCE_TYPED, STR_SET, CANCELLABLE_INPUT), {}, maxLength);
}

EventScript& IfTextIs(EventScript& script, int32_t number, const std::string& text) {
  BranchString(script, {StringCondition{.left = DemoString(number), .op = 0, .rightText = text}});
  return CaseOf(script, 1);
}

// Opens the case where the last typing field was confirmed, not left with
// Escape.
EventScript& IfTypingConfirmed(EventScript& script) {
  BranchNumber(script, {NumberCondition{.left = TEXT_FIELD_STATE_VALUE, .right = FIELD_CANCELLED, .op = OP_NOT_EQUAL}});
  return CaseOf(script, 1);
}

// The page name and the line typed (Escape in either leaves the journal,
// and a page with no name is not written); the page read (a refused name
// leaves the marker in place), the line appended, the page written with a
// byte-order mark and read back into a message.
std::vector<EventCommand> JournalCommands() {
  EventScript script;
  OpenTypingPanel(script);
  ShowLabel(script, "Journal page name, then Enter (Esc leaves):");
  Typed(script, DEMO_PAGE_NAME_STRING, DEMO_PAGE_NAME_LENGTH);
  IfTypingConfirmed(script);
  BranchString(script, {StringCondition{.left = DemoString(DEMO_PAGE_NAME_STRING), .op = 1, .rightText = ""}});
  CaseOf(script, 1);
  ShowLabel(script, "A line for " + Code("s", DEMO_PAGE_NAME_STRING) + ", then Enter (Esc leaves):");
  Typed(script, DEMO_JOURNAL_LINE_STRING, DEMO_JOURNAL_LINE_LENGTH);
  script.BranchEnd();
  script.BranchEnd();
  CloseTypingPanel(script);
  IfTypingConfirmed(script);
  IfTextIs(script, DEMO_PAGE_NAME_STRING, "");
  Say(script, "A page needs a name: nothing was written.");
  ElseCase(script);
  Text(script, DEMO_PAGE_TEXT_STRING, STR_SET, REFUSED);
  Text(script, DEMO_PAGE_TEXT_STRING, STR_READ, PagePath());
  IfTextIs(script, DEMO_PAGE_TEXT_STRING, REFUSED);
  Say(script, "A page cannot be named \"" + Code("s", DEMO_PAGE_NAME_STRING) + "\".");
  ElseCase(script);
  IfTextIs(script, DEMO_PAGE_TEXT_STRING, NO_FILE);
  Text(script, DEMO_PAGE_TEXT_STRING, STR_SET, "");
  script.BranchEnd();
  Text(script, DEMO_PAGE_TEXT_STRING, STR_APPEND, Code("s", DEMO_JOURNAL_LINE_STRING) + "\n");
  SetString(script, DemoString(DEMO_PAGE_TEXT_STRING), StringFlags(SOURCE_LITERAL, STR_WRITE_FILE), PagePath(), 0, {},
            WRITE_WITH_BOM);
  Text(script, DEMO_PAGE_TEXT_STRING, STR_READ, PagePath());
  Say(script, PagePath() + ":\n" + Code("s", DEMO_PAGE_TEXT_STRING));
  script.BranchEnd();
  script.BranchEnd();
  script.BranchEnd();
  return script.Build();
}

DatabaseFlags ProgressFlags(int32_t operation) {
  DatabaseFlags flags;
  flags.database = VARIABLE_DB;
  flags.operation = operation;
  flags.typeByName = true;
  return flags;
}

std::vector<EventCommand> ExportCommands() {
  EventScript script;
  DatabaseCsv(script, 0, 0, ProgressFlags(CSV_EXPORT), CSV_ROWS, DEMO_EXPORT_FILE, {PROGRESS_TYPE, "", ""});
  Say(script, std::string("Progress written to ") + DEMO_EXPORT_FILE + ".");
  return script.Build();
}

// Reads the file back only when it exists (a missing file is an error).
// The import writes the file's rows over the first entries and leaves any
// later ones as they were, so the type is emptied first: afterwards it
// holds what the file holds, no more.
std::vector<EventCommand> RestoreCommands() {
  EventScript script;
  Text(script, DEMO_PAGE_TEXT_STRING, STR_READ, std::string("<<GET_FILE_EXIST>>") + DEMO_EXPORT_FILE);
  IfTextIs(script, DEMO_PAGE_TEXT_STRING, "1");
  DatabaseEntries(script, 0, 0, ProgressFlags(ENTRIES_REMOVE), ALL_ENTRIES, {PROGRESS_TYPE, "", ""});
  DatabaseCsv(script, 0, 0, ProgressFlags(CSV_IMPORT), CSV_ROWS, DEMO_EXPORT_FILE, {PROGRESS_TYPE, "", ""});
  Say(script, std::string("Progress read back from ") + DEMO_EXPORT_FILE + ".");
  ElseCase(script);
  Say(script, std::string("Nothing to restore: export first."));
  script.BranchEnd();
  return script.Build();
}

// A new entry at data 1 (after the first quest), named by its number.
std::vector<EventCommand> NewQuestCommands() {
  EventScript script;
  SetVariable(script, DemoNormal(DEMO_QUESTS_ADDED_VARIABLE), 1, 0, VariableFlags(1, 0));  // += 1
  DatabaseEntries(script, 0, 1, ProgressFlags(ENTRIES_INSERT), 1, {PROGRESS_TYPE, "", ""});
  DatabaseFlags write = ProgressFlags(DB_WRITE);
  write.mode = DB_TEXT_MODE;
  write.itemByName = true;
  const std::string quest = std::string(DEMO_NEW_QUEST_TEXT) + " " + Code("v", DEMO_QUESTS_ADDED_VARIABLE);
  DatabaseCell(script, 0, 1, 0, write, 0, quest, {PROGRESS_TYPE, "", "Quest"});
  Say(script, "A new quest: " + quest + ".");
  return script.Build();
}

// The notebook's rows call the events above until "Back" (or cancel). Its
// menu stands where the caller placed the choices (the title: below the logo).
std::vector<EventCommand> NotebookCommands() {
  const std::vector<std::pair<const char*, int32_t>> rows = {{"Party", DEMO_PARTY_LINE_EVENT},
                                                             {"Journal", DEMO_JOURNAL_EVENT},
                                                             {"Export", DEMO_EXPORT_EVENT},
                                                             {"Restore", DEMO_RESTORE_EVENT},
                                                             {"New quest", DEMO_NEW_QUEST_EVENT}};
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.emplace_back(row.first);
  texts.emplace_back("Back");
  const int32_t back = static_cast<int32_t>(rows.size());
  EventScript script;
  script.Loop();
  script.Command(CMD_CHOICES, {(back + 1) | CancelRow(back)}, texts);
  script.Branch();
  for (int32_t row = 0; row < back; ++row) {
    script.Case(RowCase(row));
    script.Call(500'000 + rows[static_cast<size_t>(row)].second);
  }
  script.Case(RowCase(back));
  script.BreakLoop();
  script.BranchEnd();
  script.LoopEnd();
  return script.Build();
}

void Put(GameDescription& game, int32_t number, const char* name, std::vector<EventCommand> commands) {
  CommonEvent event;
  event.number = number;
  event.name = name;
  event.commands = std::move(commands);
  PutCommonEvent(game.commonEvents, std::move(event));
}

void AddHeroes(Vizu_Database& userDb) {
  constexpr int32_t heroesType = 0;
  constexpr int32_t count = static_cast<int32_t>(std::size(DEMO_HERO_NAMES));
  userDb.SetDataCount(heroesType, count);
  std::vector<std::string>& names = userDb.typeDefs[heroesType].dataNames;
  names.resize(count);
  for (int32_t hero = 0; hero < count; ++hero) {
    names[static_cast<size_t>(hero)] = DEMO_HERO_NAMES[hero];
    userDb.SetString(heroesType, hero, 0, DEMO_HERO_NAMES[hero]);
    userDb.SetInt(heroesType, hero, 1, DEMO_HERO_LEVELS[hero]);
  }
}

}  // namespace

void AddDemoStrings(GameDescription& game) {
  AddHeroes(game.userDb);
  Put(game, DEMO_NOTEBOOK_EVENT, "Notebook", NotebookCommands());
  Put(game, DEMO_PARTY_LINE_EVENT, "Party line", PartyLineCommands());
  Put(game, DEMO_JOURNAL_EVENT, "Journal", JournalCommands());
  Put(game, DEMO_EXPORT_EVENT, "Export progress", ExportCommands());
  Put(game, DEMO_RESTORE_EVENT, "Restore progress", RestoreCommands());
  Put(game, DEMO_NEW_QUEST_EVENT, "New quest", NewQuestCommands());
}
