#pragma once
// Writes common events: "BasicData/CommonEvent.dat" and ".common" files.
#include <cstdint>
#include <optional>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/common_event.h"
#include "data/common_events_file.h"

struct CommonEventRecordShape {
  // The record is written up to this part (1 to 5) and closed with its marker.
  int32_t lastPart = 5;
  // Replaces the marker after part 1 (what follows is still written as the
  // shape says), for records of other versions.
  std::optional<uint8_t> partOneMarker;
};

void WriteCommonEventRecord(RecordSink& sink, const CommonEvent& event, const CommonEventRecordShape& shape = {});

struct CommonEventsFileShape {
  uint8_t version = COMMON_FILE_VERSION_B;
  uint8_t endByte = COMMON_FILE_END_B;
  CommonEventRecordShape records;
};

std::vector<uint8_t> WriteCommonEventsFile(const std::vector<CommonEvent>& events, DataFileOptions options,
                                           const CommonEventsFileShape& shape = {});

// A ".common" file: the magic of UTF-8 or of the code page of
// `charCodeIndex`, the count and the records.
std::vector<uint8_t> WriteCommonImportFile(const std::vector<CommonEvent>& events, bool utf8,
                                           int32_t charCodeIndex = 1);
