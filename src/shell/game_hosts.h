#pragma once
// The hosts through which the font cache, the error box, the data layer and
// processed text reach the running game: the kit's renderer, fonts and
// window, the basic settings, the system state, the game's input and the
// variable store. RunVizu installs them on the installed kit; the
// font host holds the kit's fonts, so whoever removes that kit (tests,
// benchmarks) removes the hosts first.

// Installs the game's font-cache, error-box, data and text hosts on the installed kit.
void InstallGameHosts();
// Puts the default hosts back (they hold no reference to the kit).
void RemoveGameHosts();
