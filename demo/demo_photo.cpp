/*
 * Builds a common event that saves the screen, and a map character whose action-key page calls
 * that event by its number.
 */
#include "demo_photo.h"

#include <string>

#include "demo_characters.h"
#include "demo_common_events.h"
#include "builder/event_script.h"
#include "builder/event_script_system.h"
#include "data/event_command_codes.h"

void AddDemoPhotoEvent(std::vector<CommonEvent>& events) {
  CommonEvent photo;
  photo.number = DEMO_PHOTO_EVENT;
  photo.name = "Photo";
  EventScript script;
  // The folder comes first, since the next command saves into it; the message runs last, so its
  // text is not yet up when the screen is saved.
  SystemOperation(script, SYSTEM_CREATE_FOLDER, DEMO_PHOTO_FOLDER);
  SystemOperation(script, SYSTEM_SAVE_SCREEN_JPEG, DEMO_PHOTO_FILE);
  script.Command(CMD_MESSAGE, {}, {std::string("Click! The meadow is in ") + DEMO_PHOTO_FILE + "."});
  photo.commands = script.Build();
  PutCommonEvent(events, std::move(photo));
}

void AddDemoPhotographer(MapData& town) {
  MapEvent photographer;
  // Taken before the push, so the id equals his index: after 12 events (0 to 11) he is 12.
  photographer.id = static_cast<int32_t>(town.events.size());
  photographer.name = "Photographer";
  photographer.x = DEMO_PHOTOGRAPHER_X;
  photographer.y = DEMO_PHOTOGRAPHER_Y;
  MapEventPage& page = photographer.pages[0];
  page.graphicFileName = DEMO_PHOTOGRAPHER_SHEET;
  page.trigger = TRIGGER_ACTION_KEY;
  page.commands = EventScript().Call(500'000 + DEMO_PHOTO_EVENT).Build();
  page.commandCount = static_cast<int32_t>(page.commands.size());
  town.events.push_back(std::move(photographer));
  town.header.eventCount = static_cast<int32_t>(town.events.size());
}
