#pragma once
// The one orderly end of the program: stops the download worker, releases
// the preloaded archives and the kit's images, clears the MIDI library's
// list, writes "Vizu.ini" with the current FrameSkip, lets the private fonts
// go, closes the window and ends the program with exit code 0 (through the
// program's exit hook, so tests and the program's harness can catch it).
[[noreturn]] void Shutdown();
// Shutdown's steps without the end of the program.
void ShutdownSteps();
// Ends the game's interpreters (the main one, the map events', the parallel
// common events') once the scene loop is left, while the message and choice
// windows, the variables and the services they close on their way out still
// exist: the program's static objects are destroyed in no order that would
// spare them (a message left open at the end made the exit abort).
void EndGameInterpreters();
