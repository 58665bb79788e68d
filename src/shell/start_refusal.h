#pragma once
// A start that cannot go on: the refusal is shown in a message box, which
// waits for the player's OK, and printed on the terminal first, as the
// command line's refusals are: a window's box is easily missed behind a
// terminal, and a script sees only the terminal. A box that is itself
// printed there (a run without a window) is printed once.
#include <string>

void ShowStartRefusal(const std::string& text, const std::string& caption);
