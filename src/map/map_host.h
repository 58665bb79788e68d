#pragma once
// What the map needs of the event interpreter and the variable store, which
// sit beside it: an interpreter for a map event's parallel page, the map the
// self variables of map events refer to, and the error location while an
// event's move route is checked. The default host gives an interpreter that
// never runs and does nothing else; the game installs one wired to the real
// interpreter, tests install fakes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_host.h"
#include "data/event_command.h"

class MapHost {
 public:
  virtual ~MapHost() = default;
  // A fresh interpreter for a parallel page: cleared, not the main one, no
  // key input, marked as a parallel run.
  virtual std::unique_ptr<ParallelRun> CreateEventRun() { return std::make_unique<ParallelRun>(); }
  // Sets a parallel page's idle interpreter to run `commands` of map event
  // `eventId` on the current map from their first line.
  virtual void StartEventRun(ParallelRun& run, int32_t eventId, const std::vector<EventCommand>& commands) {
    (void)run;
    (void)eventId;
    (void)commands;
  }
  // The variable store's map for map-event self variables.
  virtual void SetSelfVariableMap(int32_t mapId) { (void)mapId; }
  // Runs `work` with the error location naming map event `eventId` (no
  // common event, no line) and no current interpreter; both restored after.
  virtual void RunAsMapEvent(int32_t eventId, const std::function<void()>& work) {
    (void)eventId;
    work();
  }
  // The variable store, for the move routes: the number a variable-call ID
  // reads (by default through the data host) and a write (by default none).
  virtual int32_t GetNumber(int32_t variableId);
  virtual void SetNumber(int32_t variableId, int32_t value) {
    (void)variableId;
    (void)value;
  }
  // The map's music through the sound manager: a sound given by file name
  // (its id to play, or -10 for nothing to play) and a sound played by id
  // (-1 stops the kind).
  virtual int32_t PlayNamedSound(int32_t kind, int32_t fade, const std::string& name);
  virtual void PlaySound(int32_t kind, int32_t id, int32_t fade);
};

MapHost& TheMapHost();
// Installs `host`; nullptr goes back to the default host.
void InstallMapHost(std::unique_ptr<MapHost> host);
