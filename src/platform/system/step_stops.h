#pragma once
// Long work goes in steps and asks before each one whether a termination
// signal has come: the work at start-up (the merge, the archives, the fonts,
// the data) and the decodes of one picture, movie, sound or string while the game
// plays, and the commands of an event whose work a number of the game's
// data sets. It then stops there, leaving every file it touched whole, and the
// program ends by the signal at once instead of after the rest of the work
// (a stalled start or a huge decode would otherwise be deaf to kill and to
// a closed terminal).
#include <functional>
#include <string_view>

namespace platform {

// The works that stop between steps.
enum class StoppableWork {
  Start,           // the start itself: between the works below and its other steps
  Merge,           // the merge of downloaded data: between entries and climbs back
  ArchiveScan,     // the probe of the data folder's archives: between archives
  ArchivePreload,  // archives read into memory: between archives and pieces of one
  Fonts,           // the registration of the game's fonts: between fonts
  DataFiles,       // the reading of the game's data: before the basic settings,
                   // before each database and before their links
  ImageDecode,     // the decode of one picture file: between rows, strips or scans
  MovieDecode,     // a movie's frames decoded toward a wanted one, and the
                   // reading of a movie at its opening: between frames and pages
  GlyphRender,     // the rendering of a string's new glyphs: between glyphs
  EventCommand,    // an event command over a range the data sets (variables,
                   // pictures): between the members of the range
  ArchiveDecode,   // a compressed archived file decoded as it is read: between
                   // pieces of the decode
  TextExpansion,   // the expansion of a text's escape codes: between codes
  SoundDecode,     // a sound decoded whole at its load: between blocks of frames
  TextLayout,      // the layout of a text (a message, a text picture): between
                   // characters
};
std::string_view NameOf(StoppableWork work);

// True when a termination signal has asked the program to end, or the
// player closed the window (see HearWindowClose), so that `work` stops
// before its next step.
bool StopBeforeStep(StoppableWork work);

// The same question, asked by a read that ends at a stop as a step does.
bool StopRequested();

// The window's close is heard by long work as a signal is: `heard` tells
// whether the player closed the window, looking at the window's events
// without taking them (the window system answers only on the thread that
// runs the window, which `heard` checks; elsewhere it answers false). It is
// asked from any thread; nullptr ends the hearing.
void HearWindowClose(bool (*heard)());

// For tests: `watcher` is called with the work each time before the answer
// is found, so that a test can send a signal from inside a given work; an
// empty one ends the watch.
void WatchSteps(std::function<void(StoppableWork work)> watcher);

}  // namespace platform
