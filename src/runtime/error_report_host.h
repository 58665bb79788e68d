#pragma once
// What the error reporter needs of the running game: the run state, the mask
// screen, the pending saves, the location of the running command, the debug
// window and the screen's width. It reaches them through this one host so
// that it does not depend on those subsystems. The default host answers with
// safe values (a running scene, no location, nothing to flush or refresh);
// the game installs a host wired to the real state, tests install fakes.
#include <cstdint>
#include <memory>
#include <string>

struct RunningLocation {
  int32_t mapEventId = -1;     // g_runningMapEventId, -1 when no map event runs
  int32_t commonEventId = -1;  // g_runningCommonEventId, -1 when no common event runs
  int32_t line = 0;            // g_runningLine
};

class ErrorReportHost {
 public:
  virtual ~ErrorReportHost() = default;

  // The run state's reset flag: a return to the title is under way.
  virtual bool ResetInProgress() { return false; }
  // The run state's scene number: 1 the running game, 0 title or restart, -1 quitting.
  virtual int32_t SceneNumber() { return 1; }
  // Ends the run: the frame's command counter goes to 5,000,000, which stops
  // every interpreter for the rest of the frame, and the scene number to -1.
  virtual void StopRun() {}
  // The run state's last error text (system string 54).
  virtual void SetLastErrorText(const std::string& text) { (void)text; }
  // Switches drawing through the mask screen off when the mask is in use.
  virtual void StopMaskScreenDrawing() {}
  // Writes the save files that are waiting to be written.
  virtual void FlushPendingSaves() {}
  virtual RunningLocation Location() { return {}; }
  virtual void RefreshDebugWindow() {}
  // The game screen's width in pixels; texts wider than it are split.
  virtual int32_t ScreenWidth() { return 640; }
};

ErrorReportHost& TheErrorReportHost();
// Installs `host`; nullptr goes back to the default host.
void InstallErrorReportHost(std::unique_ptr<ErrorReportHost> host);
