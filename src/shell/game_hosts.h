#pragma once
// The hosts through which the font cache and the error box reach the running
// game: the kit's renderer, fonts and window, the basic settings, the system
// state and the game's input. RunVizu installs them on the installed kit; the
// font host holds the kit's fonts, so whoever removes that kit (tests,
// benchmarks) removes the hosts first.

// Installs the game's font-cache host and error-box host on the installed kit.
void InstallGameHosts();
// Puts the default hosts back (they hold no reference to the kit).
void RemoveGameHosts();
