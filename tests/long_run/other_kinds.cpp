// The kinds of the commands that open files other than sounds: pictures
// from files, text pictures and movies (with a sound track and without)
// shown, changed and erased; text pictures through fonts of every size;
// saves written and loaded, and read and changed in place; window skins
// changed and loaded again; mask images drawn and cleared; transitions
// through a rule image and plain; the party's character graphics changed;
// text files written, read, listed and measured; database cells read and
// CSV round trips; the player sent to another map and back.
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_map.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_save.h"
#include "builder/event_script_screen.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variables.h"
#include "demo_game.h"
#include "demo_party.h"
#include "demo_text_windows.h"
#include "demo_title_effects.h"
#include "demo_town.h"
#include "long_run_fixture.h"
#include "repeated_kinds.h"

namespace long_run {
namespace {

using scene_game::NORMAL;
constexpr int32_t STRING = 3'000'000;
constexpr int32_t PLUS = 0, GREATER = 0;
constexpr int32_t DB_SYSTEM = 1, DB_USER = 2, DB_WRITE = 0, DB_READ = 1, DB_TEXT_MODE = 2, CSV_IMPORT = 0,
                  CSV_EXPORT = 1;
// The system database's window images: entry 1 the choice window's frame.
constexpr int32_t WINDOW_IMAGES_TYPE = 10, CHOICE_FRAME_ENTRY = 1;
// The save slots the repetitions read from and load.
constexpr int32_t PEEKED_SLOT = 2, LOADED_SLOT = 3;
// The mask effects: fill, draw an image in either mode, clear.
constexpr int32_t MASK_CLEAR = 0, MASK_FILL = 4, MASK_DRAW = 5, MASK_DRAW_OTHER_MODE = 6;
constexpr int32_t ITEMS_TYPE = 1, ITEMS = 3;
// The string command's operations on files.
constexpr int32_t STRING_READ = 0x500, STRING_WRITE = 0x600, STRING_LIST = 0x700, STRING_BASE64 = 0xE00;
constexpr int32_t SMALLEST_FONT = 8, LARGEST_FONT = 72;  // more sizes than the font cache keeps
constexpr int32_t FONT_SIZE_VARIABLE = NORMAL + 20;

PictureCommand Show(int32_t number, int32_t display, std::string text) {
  PictureCommand show;
  show.number = number;
  show.display = display;
  show.text = std::move(text);
  return show;
}

RepeatedKind PicturesFromFiles() {
  return {"PicturesFromFiles", "pictures from files shown, changed, erased",
          {Script([](EventScript& s) {
             AddPictureCommand(s, Show(1, PICTURE_DISPLAY_FILE, DEMO_PICTURE_FILES[1]));
             AddPictureCommand(s, Show(2, PICTURE_DISPLAY_FILE, DEMO_PICTURE_FILES[3]));
           }),
           Script([](EventScript& s) {
             AddPictureCommand(s, PictureMove(1, 40, 30, 0));
             AddPictureCommand(s, Show(2, PICTURE_DISPLAY_FILE, DEMO_PICTURE_FILES[2]));
           }),
           Script([](EventScript& s) {
             AddPictureCommand(s, PictureErase(1, 0));
             AddPictureCommand(s, PictureErase(2, 0));
           })}};
}

RepeatedKind TextPictures() {
  return {"TextPictures", "text pictures shown, changed, erased",
          {Script([](EventScript& s) { AddPictureCommand(s, Show(3, PICTURE_DISPLAY_TEXT, "A text picture")); }),
           Script([](EventScript& s) {
             AddPictureCommand(s, Show(3, PICTURE_DISPLAY_TEXT, "\\c[2]Another\ntext, \\f[28]larger"));
           }),
           Script([](EventScript& s) { AddPictureCommand(s, PictureErase(3, 0)); })}};
}

RepeatedKind Movies(const std::string& id, const std::string& name, const std::string& file) {
  return {id, name,
          {Script([&](EventScript& s) { AddPictureCommand(s, Show(4, PICTURE_DISPLAY_FILE, file)); }),
           Script([](EventScript& s) { AddPictureCommand(s, PictureMove(4, 20, 10, 0)); }),
           Script([](EventScript& s) { AddPictureCommand(s, PictureErase(4, 0)); })}};
}

// A text picture in the next font size each time, round the sizes.
RepeatedKind FontSizes() {
  return {"FontSizes", "fonts of every size in text pictures", {Script([](EventScript& s) {
            SetVariable(s, FONT_SIZE_VARIABLE, FONT_SIZE_VARIABLE, 1, VariableFlags(0, PLUS));
            BranchNumber(s, {{FONT_SIZE_VARIABLE, LARGEST_FONT, GREATER}});
            CaseOf(s, 1);
            SetVariable(s, FONT_SIZE_VARIABLE, SMALLEST_FONT, 0, VariableFlags(0, PLUS));
            s.BranchEnd();
            AddPictureCommand(s, Show(5, PICTURE_DISPLAY_TEXT, "\\f[\\v[20]]Size \\v[20] \\E edged"));
          })}};
}

RepeatedKind Saves() {
  return {"Saves", "saves written and loaded",
          {Script([](EventScript& s) { SaveLoad(s, SaveOperation::Save, 1); }),
           Script([](EventScript& s) { SaveLoad(s, SaveOperation::Load, 1); })}};
}

// A variable read out of a save, and another changed inside it, without
// loading it.
RepeatedKind SavePeeks() {
  RepeatedKind kind{"SavePeeks", "saves read and changed in place", {Script([](EventScript& s) {
                      ReadSaveData(s, NORMAL + 41, PEEKED_SLOT, NORMAL + 5);
                      WriteSaveData(s, NORMAL + 41, PEEKED_SLOT, NORMAL + 6);
                    })}};
  kind.prelude = Script([](EventScript& s) { SaveLoad(s, SaveOperation::Save, PEEKED_SLOT); });
  return kind;
}

// The choice window's frame named anew, and loaded by the load of a save
// (which sets the windows up again).
RepeatedKind WindowSkins() {
  const auto frameThenLoad = [](const char* file) {
    return Script([file](EventScript& s) {
      DatabaseCell(s, WINDOW_IMAGES_TYPE, CHOICE_FRAME_ENTRY, 0,
                   {.database = DB_SYSTEM, .operation = DB_WRITE, .mode = DB_TEXT_MODE}, 0, file);
      SaveLoad(s, SaveOperation::Load, LOADED_SLOT);
    });
  };
  RepeatedKind kind{"WindowSkins", "window skins changed, loaded again",
                    {frameThenLoad(DEMO_PICTURE_FILES[2]), frameThenLoad(DEMO_CHOICE_FRAME_FILE)}};
  kind.prelude = Script([](EventScript& s) { SaveLoad(s, SaveOperation::Save, LOADED_SLOT); });
  return kind;
}

EffectCommand MaskEffect(int32_t effect, const std::string& image = {}) {
  return {.target = EFFECT_TARGET_MASK, .effect = effect, .p1 = 100, .p2 = 80, .name = image};
}

RepeatedKind Masks() {
  return {"Masks", "mask images drawn, cleared",
          {Script([](EventScript& s) {
             AddEffectCommand(s, MaskEffect(MASK_FILL));
             AddEffectCommand(s, MaskEffect(MASK_DRAW, DEMO_PICTURE_FILES[2]));
             AddEffectCommand(s, MaskEffect(MASK_DRAW_OTHER_MODE, DEMO_PICTURE_FILES[3]));
           }),
           Script([](EventScript& s) { AddEffectCommand(s, MaskEffect(MASK_CLEAR)); })}};
}

// A transition through the rule image, then a plain one.
RepeatedKind Transitions() {
  const auto transition = [](int32_t rule) {
    return Script([rule](EventScript& s) {
      SetTransition(s, rule, 2);
      PrepareTransition(s);
      RunTransition(s);
    });
  };
  return {"Transitions", "transitions by rule image and plain",
          {transition(DEMO_RULE_TRANSITION_INDEX), transition(-1)}};
}

// The player's graphic changed and a follower added, then both back; the
// map is drawn, where the characters load their graphics.
RepeatedKind CharacterGraphics() {
  RepeatedKind kind{"CharacterGraphics", "character graphics changed",
                    {Script([](EventScript& s) {
                       ReplacePartyMember(s, 1, DEMO_FOLLOWER_SHEETS[0]);
                       InsertPartyMember(s, 2, DEMO_FOLLOWER_SHEETS[1]);
                     }),
                     Script([](EventScript& s) {
                       ReplacePartyMember(s, 1, DEMO_HERO_SHEET);
                       RemovePartyMember(s, 2);
                     })}};
  kind.drawsMap = true;
  return kind;
}

RepeatedKind TextFiles() {
  return {"TextFiles", "text files written, read, listed, measured", {Script([](EventScript& s) {
            SetString(s, STRING + 1, StringFlags(0, 0), "A line of the notes\nand another");
            SetString(s, STRING + 1, StringFlags(0, STRING_WRITE), "Notes/out.txt");
            SetString(s, STRING + 2, StringFlags(0, STRING_READ), "Notes/out.txt");
            SetString(s, STRING + 3, StringFlags(0, STRING_READ), NOTES_FILE);
            SetString(s, STRING + 4, StringFlags(0, STRING_LIST), "Notes");
            SetString(s, STRING + 5, StringFlags(0, STRING_BASE64), NOTES_FILE);
            SetString(s, STRING + 6, StringFlags(0, STRING_READ), std::string("<<GET_FILE_EXIST>>") + NOTES_FILE);
          })}};
}

RepeatedKind DatabaseReadsAndCsv() {
  return {"DatabaseReadsAndCsv", "database reads and CSV round trips", {Script([](EventScript& s) {
            for (int32_t entry = 0; entry < ITEMS; ++entry) {
              DatabaseCell(s, ITEMS_TYPE, entry, 0, {DB_USER, DB_READ}, NORMAL + 30 + entry);
              DatabaseCell(s, ITEMS_TYPE, entry, 1, {DB_USER, DB_READ}, STRING + 30 + entry);
            }
            DatabaseCell(s, 0, 0, 0, {DB_USER, DB_READ, 0, 0, true, true, true}, NORMAL + 33, {},
                         {"Items", "Star Gem", "Price"});
            DatabaseCsv(s, ITEMS_TYPE, 0, {DB_USER, CSV_EXPORT}, ITEMS, "Csv/items.csv");
            DatabaseCsv(s, ITEMS_TYPE, 0, {DB_USER, CSV_IMPORT}, ITEMS, "Csv/items.csv");
          })}};
}

RepeatedKind MapChanges() {
  return {"MapChanges", "map changes",
          {Script([](EventScript& s) { TransferPlayer(s, scene_game::SECOND_MAP, 3, 3); }),
           Script([](EventScript& s) { TransferPlayer(s, DEMO_TOWN_MAP, 3, 3); })}};
}

}  // namespace

std::vector<RepeatedKind> OtherKinds() {
  return {PicturesFromFiles(),
          TextPictures(),
          Movies("Movies", "movies shown, changed, erased", MOVIE_FILE),
          Movies("MoviesWithSound", "movies with a sound track shown, changed, erased", SOUND_MOVIE_FILE),
          // A device that takes nothing must not keep each showing's track.
          WithDeviceStalled(
              Movies("MoviesWithSound", "movies with a sound track shown, changed, erased", SOUND_MOVIE_FILE)),
          FontSizes(),
          Saves(),
          SavePeeks(),
          WindowSkins(),
          Masks(),
          Transitions(),
          CharacterGraphics(),
          TextFiles(),
          DatabaseReadsAndCsv(),
          MapChanges()};
}

}  // namespace long_run
