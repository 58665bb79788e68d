// The picture watch of the debug window: a line for each command on a
// watched picture, naming the command and where it ran.
#include "catalogue/catalog_format.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "runtime/error_report_host.h"
#include "runtime/error_reporter.h"

std::string Vizu_Picture::DescribeForWatch(int32_t kind) const {
  PictureHost& host = ThePictureHost();
  if (!host.DebugWindowOpen() || !host.PictureWatched(number)) return {};
  std::string what;
  switch (kind) {
    case 0: what = GetCatalogText("New"); break;
    case 1: what = GetCatalogText("Move"); break;
    case 2: what = GetCatalogText("Delete"); break;
    default: break;
  }
  what += "/" + GetCatalogText("D");
  return FormatCatalogText("# PictureWatch=> %d <%s>", {number, what}) + "\r\n    " +
         TraceLocationSuffix(TheErrorReportHost().Location());
}
