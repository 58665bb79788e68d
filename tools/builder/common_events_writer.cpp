/*
 * Lays common events out as bytes through a RecordSink. Each record is a run of up to five parts,
 * and every part written ends in a marker byte that tells whether another part follows. A full
 * file wraps the counted records in a header, a version byte and an end byte; an import file has
 * only a magic number before the count. Both go through the same record routine, so they differ in
 * framing and shape and not in how an event is laid out.
 */
#include "builder/common_events_writer.h"

namespace {

void Texts(RecordSink& sink, const std::vector<std::string>& texts) {
  sink.Int32(static_cast<int32_t>(texts.size()));
  for (const std::string& text : texts) sink.LengthText(text);
}

void Numbers(RecordSink& sink, const std::vector<int32_t>& numbers) {
  sink.Int32(static_cast<int32_t>(numbers.size()));
  for (int32_t n : numbers) sink.Int32(n);
}

void WriteRecords(RecordSink& sink, const std::vector<CommonEvent>& events, const CommonEventRecordShape& shape) {
  sink.Int32(static_cast<int32_t>(events.size()));
  for (const CommonEvent& event : events) WriteCommonEventRecord(sink, event, shape);
}

}  // namespace

void WriteCommonEventRecord(RecordSink& sink, const CommonEvent& event, const CommonEventRecordShape& shape) {
  // Ends a part and returns whether to go on. A part that is followed by another takes the marker
  // at its own index, the last one takes the index before: with lastPart 3 the indices are 1, 2,
  // 2, and with lastPart 1 only index 0 is used. This relies on lastPart staying within 1 to 5.
  auto marker = [&](int32_t part) {
    const bool last = part >= shape.lastPart;
    uint8_t value = COMMON_PART_END_MARKERS[static_cast<size_t>(last ? part - 1 : part)];
    if (part == 1 && shape.partOneMarker) value = *shape.partOneMarker;
    sink.Byte(value);
    return !last;
  };

  sink.Byte(1);
  sink.Int32(event.number);
  sink.Byte(event.trigger);
  sink.Int32(event.conditionVariable);
  sink.Int32(event.compareValue);
  sink.Byte(event.keptBytes[0]);
  sink.Byte(event.keptBytes[1]);
  sink.LengthText(event.name);
  sink.Int32(static_cast<int32_t>(event.commands.size()));
  for (const EventCommand& command : event.commands) command.Write(sink);
  sink.Int32(static_cast<int32_t>(event.keptByteList.size()));
  sink.Bytes(event.keptByteList);
  // The text exists in the record only when the byte list has content; an empty list is just its
  // zero count.
  if (!event.keptByteList.empty()) sink.LengthText(event.keptByteListText);
  if (!marker(1)) return;

  Texts(sink, event.keptTexts);
  sink.Int32(static_cast<int32_t>(event.keptFlags.size()));
  sink.Bytes(event.keptFlags);
  sink.Int32(static_cast<int32_t>(event.keptTextLists.size()));
  for (const auto& list : event.keptTextLists) Texts(sink, list);
  sink.Int32(static_cast<int32_t>(event.keptNumberLists.size()));
  for (const auto& list : event.keptNumberLists) Numbers(sink, list);
  Numbers(sink, event.keptNumbers);
  if (!marker(2)) return;

  sink.Int32(event.keptNumber);
  // No count is stored for these texts, so the number of slots is fixed: a shorter list is filled
  // up with empty texts and a longer one is cut.
  for (size_t i = 0; i < COMMON_KEPT_LONG_TEXT_COUNT; ++i)
    sink.LengthText(i < event.keptLongTexts.size() ? event.keptLongTexts[i] : std::string());
  if (!marker(3)) return;

  sink.LengthText(event.keptNote);
  if (!marker(4)) return;

  sink.LengthText(event.keptLastText);
  sink.Int32(event.returnSlot);
  marker(5);
}

std::vector<uint8_t> WriteCommonEventsFile(const std::vector<CommonEvent>& events, DataFileOptions options,
                                           const CommonEventsFileShape& shape) {
  DataFileWriter file(COMMON_EVENTS_HEADER, std::move(options));
  file.Byte(shape.version);
  WriteRecords(file, events, shape.records);
  file.Byte(shape.endByte);
  return file.Finish();
}

std::vector<uint8_t> WriteCommonImportFile(const std::vector<CommonEvent>& events, bool utf8, int32_t charCodeIndex) {
  DataFileOptions options;
  options.utf8 = utf8;
  options.charCodeIndex = charCodeIndex;
  DataFileWriter file(NO_HEADER, options);
  // There is no header to hold an encoding flag, so the magic states it and has to agree with the
  // `utf8` option that encodes the texts.
  file.Int32(utf8 ? COMMON_IMPORT_MAGIC_UTF8 : COMMON_IMPORT_MAGIC_ANSI);
  WriteRecords(file, events, {});
  return file.Finish();
}
