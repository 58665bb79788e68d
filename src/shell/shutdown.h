#pragma once
// The one orderly end of the program: stops the download worker, releases
// the preloaded archives and the kit's images, clears the MIDI library's
// list, writes "Vizu.ini" with the current FrameSkip, lets the private fonts
// go, closes the window and ends the program with exit code 0 (through the
// program's exit hook, so tests and the program's harness can catch it).
[[noreturn]] void Shutdown();
// Shutdown's steps without the end of the program.
void ShutdownSteps();
