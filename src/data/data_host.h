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

// What runs a parallel common event: its interpreter. The data layer only
// creates and destroys it.
class ParallelRun {
 public:
  virtual ~ParallelRun() = default;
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
