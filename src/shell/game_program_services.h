#pragma once
// The program services of the running game: the restart of the
// system-operations command, and the debug window's close.

// Installs them (InstallGameHosts does); RemoveGameProgramServices puts the
// ones that do nothing back.
void InstallGameProgramServices();
void RemoveGameProgramServices();
