#pragma once
// What the data layer needs of subsystems built on top of it: the location
// text of the running command for error reports, the variable store for page
// and start conditions, the interpreter that runs a parallel common event,
// and the upgrade of texts in the token form of old versions. The data layer
// reaches them through this one host, so it does not depend on them. The
// default host answers with safe values (no location, every variable 0, a
// placeholder run, texts unchanged); the game installs a host wired to the
// real subsystems, tests install fakes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The lower layers' view of an interpreter: what the data layer, the state,
// the map and the shell do with the interpreters they hold (the main one,
// each map event's, each parallel common event's) without depending on the
// interpreter. The base class is an interpreter that never runs; the game's
// host makes real ones.
class ParallelRun {
 public:
  virtual ~ParallelRun() = default;
  // One frame's run.
  virtual void Update() {}
  // Forgets the run under way (the list, waits, children, loop stacks).
  virtual void Clear() {}
  // A fresh start; `main` marks the main interpreter and rebuilds its
  // auto-start list.
  virtual void Reset(bool main) { (void)main; }
  // Whether a command list is running.
  virtual bool Running() const { return false; }
  // Draws the key-input field the run has open, if any.
  virtual void DrawKeyInputField() {}
  // A copy of the run as it stands.
  virtual std::unique_ptr<ParallelRun> Clone() const { return std::make_unique<ParallelRun>(*this); }
};

class DataHost {
 public:
  virtual ~DataHost() = default;

  // The location of the running command for error reports (map event or
  // common event, line, call chain).
  virtual std::string BuildErrorLocation() { return {}; }
  // The number the variable store holds for a variable-call ID.
  virtual int32_t GetNumber(int32_t variableId) {
    (void)variableId;
    return 0;
  }
  // A fresh interpreter prepared for a parallel run of common event
  // `commonEventId` (not the main one, no command list yet).
  virtual std::unique_ptr<ParallelRun> CreateParallelRun(int32_t commonEventId) {
    (void)commonEventId;
    return std::make_unique<ParallelRun>();
  }
  // A text in the token form of older versions, brought to the current one.
  virtual std::string UpgradeOldTokens(std::string_view text) { return std::string(text); }
};

DataHost& TheDataHost();
// Installs `host`; nullptr goes back to the default host.
void InstallDataHost(std::unique_ptr<DataHost> host);
