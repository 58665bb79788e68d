/*
 * Appends a two-line entry to the shared error log text for each watched picture hit, building the
 * location text once from the globals of the running command and reusing it for the entries.
 */
#include "interpreter/picture_watch_trace.h"

#include "catalogue/catalog_format.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/char_code_types.h"
#include "runtime/error_log.h"
#include "runtime/error_report_host.h"
#include "runtime/error_reporter.h"
#include "runtime/text_conversion.h"

void TracePictureWatch(int32_t first, int32_t last, const std::string& what) {
  // An inverted range must stop here: with first 6, last 4 and only 5 watched, the lower bound
  // would lie beyond the upper one and the loop would run past the end.
  if (g_debugWindowOpen == 0 || g_watchedPictures.empty() || first > last) return;
  const auto end = g_watchedPictures.upper_bound(last);
  auto watched = g_watchedPictures.lower_bound(first);
  if (watched == end) return;
  RunningLocation location;
  location.mapEventId = g_runningMapEventId;
  location.commonEventId = g_runningCommonEventId;
  location.line = g_runningLine;
  const std::string suffix = TraceLocationSuffix(location);
  for (; watched != end; ++watched) {
    const std::string line =
        FormatCatalogText("# PictureWatch=> %d <%s>", {watched->first, what}) + "\r\n    " + suffix;
    g_errorLogText += Utf8ToAnsi(line, GameLocaleName());
    g_errorLogText += "\r\n";
  }
  g_debugWindowDirty = 1;
}
