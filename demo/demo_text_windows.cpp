/*
 * Paints the talk windows' images in code and writes the data that goes with them. Paint turns a
 * function of x and y into an image, and AddDemoWindowImages stores the results as PNG files under
 * the names AddDemoWindowsType enters in the database. The frame counts from the header size the
 * images and fill the database too, so the two agree. AddDemoTalkers appends two map events whose
 * messages are built as event scripts, the elder's cutting his face from the painted sheet.
 */
#include "demo_text_windows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/event_script.h"
#include "demo_characters.h"
#include "data/event_command_codes.h"
#include "platform/window/frame.h"

namespace {

// Packs alpha, red, green and blue from the top byte down, each colour scaled by alpha and rounded
// down: alpha 190 with blue 90 gives 17100 / 255 = 67. Arguments must stay within 0 to 255, or a
// channel spills into its neighbour's byte.
uint32_t Premultiplied(int a, int r, int g, int b) {
  auto scale = [a](int c) { return static_cast<uint32_t>(c * a / 255); };
  return static_cast<uint32_t>(a) << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

// Calls the painter once for each pixel, row by row. The painters hard-code their image's size, so
// the width and height passed must match them.
platform::FrameBuffer Paint(int width, int height, const std::function<uint32_t(int, int)>& painter) {
  platform::FrameBuffer frame(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame.pixels[static_cast<size_t>(y) * width + x] = painter(x, y);
  return frame;
}

// Four 16 x 12 frames of a downward arrow that bobs and brightens.
uint32_t PauseCursor(int x, int y) {
  const int frame = y / 12, row = y % 12 - (frame == 1 || frame == 2 ? 2 : 0);
  if (row < 1 || row > 8 || std::abs(x - 8) > 8 - row) return 0;
  // Frame 3 reaches 180 + 75 = 255, the channel's limit, so a fifth frame would overflow it.
  const int light = 180 + 25 * frame;
  return Premultiplied(255, light, light, 120);
}

// 3 x 3 cells of 8: a light rim round a dark, half-clear inside.
uint32_t ChoiceFrame(int x, int y) {
  // Distance to the nearest side of the 24-pixel square, 0 on the outermost pixels; values 0 and 1
  // form the rim.
  const int edge = std::min({x, y, 23 - x, 23 - y});
  if (edge < 2) return Premultiplied(255, 230, 230, 245);
  return Premultiplied(190, 20, 30, 90);
}

// Two frames of 3 x 3 cells of 6: an outlined bar, brighter in the second.
uint32_t ChoiceCursor(int x, int y) {
  const int frame = y / 18, top = frame * 18;
  // Measured within the pixel's own frame, so both frames get a full outline.
  const int edge = std::min({x, y - top, 17 - x, top + 17 - y});
  if (edge < 1) return Premultiplied(255, 255, 255, 255);
  return Premultiplied(110 + 40 * frame, 160, 200, 255);
}

// Two faces of 32 x 32 side by side: the elder, and the elder smiling.
uint32_t Faces(int x, int y) {
  const int face = x / 32, cx = x % 32 - 16, cy = y - 16;
  // The first test that matches decides the pixel, so the order of the tests layers the face: skin
  // is what remains. Outside the radius of 14 the pixel is clear.
  if (cx * cx + cy * cy > 14 * 14) return 0;
  if (cy < -8 && cx * cx + (cy + 4) * (cy + 4) > 100) return Premultiplied(255, 230, 230, 235);  // white hair
  if ((std::abs(cx + 5) <= 1 || std::abs(cx - 5) <= 1) && std::abs(cy + 2) <= 1) return Premultiplied(255, 30, 30, 30);
  const int mouth = face == 0 ? 6 : 6 + (cx * cx) / 12;
  if (cy == mouth && std::abs(cx) <= 5) return Premultiplied(255, 120, 40, 40);
  if (cy > 6 && std::abs(cx) <= 8) return Premultiplied(255, 235, 235, 240);  // beard
  return Premultiplied(255, 240, 200, 165);
}

// A variable set to a number: the variable operation's plain assignment.
EventScript& SetNumber(EventScript& script, int32_t variable, int32_t value) {
  return script.Command(CMD_SET_VARIABLE, {variable, value, 0, 0});
}

EventScript& Say(EventScript& script, const std::string& text) { return script.Command(CMD_MESSAGE, {}, {text}); }

MapEvent Elder() {
  MapEvent elder;
  elder.id = 0;
  elder.name = "Elder";
  elder.x = DEMO_ELDER_X;
  elder.y = DEMO_ELDER_Y;
  const std::string face = std::string("\\img[<CUT/X0-32/Y0-32>") + DEMO_FACES_FILE + "]\\bx[40]";
  EventScript first;
  Say(first, face + "\\c[4]Elder Tomo\\c[0]\n"
                    "Welcome to our \\r[村,むら], traveller. \\i[4]\n"
                    "Before you go on, tell me one thing.\\!");
  // Three rows, cancel as the third (cancel kind 2 + 2).
  first.Command(CMD_CHOICES, {3 | (2 + 2) << 4}, {"I will stay the night", "Which way to the sea?", "Nothing, thanks"});
  // Cases count from 2, so row one is case 2. Cancelling takes case 4 and stores 3, which counts
  // as an answer like the others.
  first.Branch();
  first.Case(2);
  SetNumber(first, DemoNormal(DEMO_ELDER_ANSWER_VARIABLE), 1);
  Say(first, face + "Then rest well. The inn keeps a bed for you.");
  first.Case(3);
  SetNumber(first, DemoNormal(DEMO_ELDER_ANSWER_VARIABLE), 2);
  Say(first, face + "Follow the \\c[3]river\\c[0] east; the sea is two days on foot.");
  first.Case(4);
  SetNumber(first, DemoNormal(DEMO_ELDER_ANSWER_VARIABLE), 3);
  Say(first, face + "Safe roads to you, then.");
  first.BranchEnd();
  elder.pages[0].graphicFileName = DEMO_ELDER_SHEET;
  elder.pages[0].trigger = TRIGGER_ACTION_KEY;
  elder.pages[0].commands = first.Build();

  // Once answered: the smiling face and another greeting.
  MapEventPage again;
  // A new page takes nothing from the first, so sheet and trigger are set again.
  again.graphicFileName = DEMO_ELDER_SHEET;
  again.trigger = TRIGGER_ACTION_KEY;
  again.condition.operators[0] = 0x01 | 0x10;  // used, ">="
  again.condition.variables[0] = DemoNormal(DEMO_ELDER_ANSWER_VARIABLE);
  // The answers 1 to 3 all meet this condition; an unset 0 does not.
  again.condition.values[0] = 1;
  EventScript second;
  Say(second, std::string("\\img[<CUT/X32-32/Y0-32>") + DEMO_FACES_FILE + "]\\bx[40]" +
                  "\\c[4]Elder Tomo\\c[0]\nAh, you again. The meadow suits you.");
  again.commands = second.Build();
  elder.pages.push_back(again);
  // Page 0 is there from the start and one was pushed; the count must match the list.
  elder.pageCount = 2;
  return elder;
}

MapEvent Traveller() {
  MapEvent traveller;
  traveller.id = 1;
  traveller.name = "Traveller";
  traveller.x = DEMO_TRAVELLER_X;
  traveller.y = DEMO_TRAVELLER_Y;
  EventScript talk;
  Say(talk, "<C>\\sh+\\sp[20]Oh, hello there.\\.\\.\\.\n"
            "<C>I have walked a long way\n<C>and the road is not done yet.");
  // Three rows, cancel as the third (cancel kind 2 + 2).
  talk.Command(CMD_CHOICES, {3 | (2 + 2) << 4}, {DEMO_TRAVELLER_CHOICES[0], DEMO_TRAVELLER_CHOICES[1],
                                                 DEMO_TRAVELLER_CHOICES[2]});
  talk.Branch();
  talk.Case(2);
  Say(talk, "<C>\\sh+Over the hills to the sea.\n<C>The orchard beyond the stream\n<C>is on my way.");
  talk.Case(3);
  Say(talk, "<C>\\sh+Kind of you! Just a moment, then.\\.\\.\\.\n<C>There. Rested.");
  // Left empty on purpose: the third row and cancel go straight to the farewell after the branch,
  // which the other two rows reach as well.
  talk.Case(4);
  talk.BranchEnd();
  Say(talk, "<C>\\sh+Fare well!\\^");
  traveller.pages[0].graphicFileName = DEMO_TRAVELLER_SHEET;
  traveller.pages[0].trigger = TRIGGER_ACTION_KEY;
  traveller.pages[0].commands = talk.Build();
  return traveller;
}

}  // namespace

void AddDemoTalkers(MapData& map) {
  // Numbered after the events the map already has.
  for (MapEvent talker : {Elder(), Traveller()}) {
    // Replaces the id set by the builder with the event's index, so it must be read before the
    // push: on a map of five events the elder becomes 5 and the traveller 6.
    talker.id = static_cast<int32_t>(map.events.size());
    map.events.push_back(std::move(talker));
  }
  map.header.eventCount = static_cast<int32_t>(map.events.size());
}

void AddDemoWindowsType(Vizu_Database& db) {
  // The writes below use the index returned here, with field 0 the file and field 1 the frame
  // count.
  const int32_t type = AddDatabaseType(db, "Windows", {{"File", DB_KIND_TEXT, 0}, {"Frames", DB_KIND_NUMBER, 1}}, 3);
  const std::vector<std::pair<const char*, int32_t>> entries = {
      {DEMO_PAUSE_CURSOR_FILE, DEMO_PAUSE_CURSOR_FRAMES}, {DEMO_CHOICE_FRAME_FILE, 1},
      {DEMO_CHOICE_CURSOR_FILE, DEMO_CHOICE_CURSOR_FRAMES}};
  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t data = static_cast<int32_t>(i);
    db.SetString(type, data, 0, entries[i].first);
    db.SetInt(type, data, 1, entries[i].second);
  }
}

void AddDemoWindowImages(GameDescription& game) {
  AddPngFile(game, DEMO_PAUSE_CURSOR_FILE, Paint(16, 12 * DEMO_PAUSE_CURSOR_FRAMES, PauseCursor).View());
  AddPngFile(game, DEMO_CHOICE_FRAME_FILE, Paint(24, 24, ChoiceFrame).View());
  AddPngFile(game, DEMO_CHOICE_CURSOR_FILE, Paint(18, 18 * DEMO_CHOICE_CURSOR_FRAMES, ChoiceCursor).View());
  AddPngFile(game, DEMO_FACES_FILE, Paint(64, 32, Faces).View());
}
