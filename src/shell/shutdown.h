#pragma once
// The one orderly end of the program. Every end of a run comes here: the end
// of the scene loop, a refused start, the end-game command, the fatal load of
// a save, a data file found missing or damaged inside a reader (the data
// layer's EndProgram, through the hook of EndProgramThroughShutdown).
#include <functional>
#include <string>

// Stops the download worker, releases the preloaded archives and the kit's
// images, clears the MIDI library's list, writes "Vizu.ini" with the current
// FrameSkip (only for a game that started), lets the private fonts go, closes
// the window and ends the program with `exitCode` (through the program's exit
// hook, so tests and the program's harness can catch it). A run marked as
// failed (a missing or damaged data file, a failed start) ends with exit
// code 1 where 0 was asked for.
[[noreturn]] void Shutdown(int exitCode = 0);

// Runs `run` (the start and the scene loop: RunVizu, below 0 for a refused
// start, whose message was shown) and ends the program through Shutdown,
// with 1 for the refused start. A request for memory that fails where no
// work could be refused ends it through EndForWantOfMemory.
[[noreturn]] void RunToTheEnd(const std::function<int()>& run);

// The end of a run that could not get memory where no work could be
// refused (its start, a scene's set-up): says so on the error output, runs
// Shutdown's steps as every end does (the settings written, even when the
// start had not yet found the game's data) and ends the program with
// EXIT_CODE_NO_MEMORY.
[[noreturn]] void EndForWantOfMemory();

// Writes "Vizu.ini" in `gameFolder` (nothing when it is empty: the start had
// not got so far) at an end for want of memory: the settings as the run last
// had them, or, when the start had not read them yet, the file read and
// written back. For ends that came before the run (the kit could not be
// made) as well.
void WriteSettingsAtMemoryEnd(const std::string& gameFolder);

// Shutdown's steps without the end of the program. They run once per run:
// an end may pass through more than one of the doors above (the restart of
// the system command, a reader ending inside the frame).
void ShutdownSteps();

// The exit code an end of the run asks for, made 1 for a run marked failed,
// and 128 + the signal's number for a run a termination signal asked to end
// (whatever asked for the end, the game's end command included).
int FinalExitCode(int exitCode);

// Makes every end of the program, EndProgram from any layer included, run
// Shutdown's steps first and then `end` with the final exit code (`end` must
// not return; the program's main throws to unwind to itself).
void EndProgramThroughShutdown(std::function<void(int)> end);

// A new run: Shutdown's steps have not run, no game has started, the run has
// not failed. Start-up calls it first.
void PrepareShutdownForRun();

// The game data was found and the game starts: its end writes "Vizu.ini". A
// folder that holds no game gets no settings file, unless the start ran out
// of memory before it could tell.
void NoteGameStarted();

// "Vizu.ini" was read into the settings: the end writes them. An end before
// it reads the file first, so the player's settings are kept.
void NoteSettingsRead();

// Ends the game's interpreters (the main one, the map events', the parallel
// common events') once the scene loop is left, while the message and choice
// windows, the variables and the services they close on their way out still
// exist: the program's static objects are destroyed in no order that would
// spare them (a message left open at the end made the exit abort).
void EndGameInterpreters();
