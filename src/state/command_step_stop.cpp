/*
 * Turns a pending termination signal into a stopped command and, through g_stopFrame, a stopped
 * frame.
 */
#include "state/command_step_stop.h"

#include "platform/system/step_stops.h"
#include "state/startup_globals.h"

bool StopCommandBeforeStep() {
  if (!platform::StopBeforeStep(platform::StoppableWork::EventCommand)) return false;
  g_stopFrame = 1;
  return true;
}
