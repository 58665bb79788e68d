#pragma once
// An event command whose work a number of the game's data sets (a range of
// variables or of pictures) asks before each further step whether a
// termination signal has come. When one has, the command stops there and the
// rest of the frame with it; the frame loop then sees the window asked to
// close and the program ends by the signal.

// True, with the frame stopped, when the command should stop before its next step.
bool StopCommandBeforeStep();
