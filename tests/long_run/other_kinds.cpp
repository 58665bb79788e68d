// The kinds of the commands that open files other than sounds: pictures
// from files, text pictures and movies shown, changed and erased; text
// pictures through fonts of every size; saves written and loaded; text
// files written, read, listed and measured; database cells read and
// CSV round trips; the player sent to another map and back.
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_map.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_save.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variables.h"
#include "demo_game.h"
#include "demo_town.h"
#include "long_run_fixture.h"
#include "repeated_kinds.h"

namespace long_run {
namespace {

using scene_game::NORMAL;
constexpr int32_t STRING = 3'000'000;
constexpr int32_t PLUS = 0, GREATER = 0;
constexpr int32_t DB_USER = 2, DB_READ = 1, CSV_IMPORT = 0, CSV_EXPORT = 1;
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

RepeatedKind Movies() {
  return {"Movies", "movies shown, changed, erased",
          {Script([](EventScript& s) { AddPictureCommand(s, Show(4, PICTURE_DISPLAY_FILE, MOVIE_FILE)); }),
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
  return {PicturesFromFiles(), TextPictures(), Movies(), FontSizes(), Saves(), TextFiles(), DatabaseReadsAndCsv(),
          MapChanges()};
}

}  // namespace long_run
