#include "builder/map_writer.h"

namespace {

// An empty list still writes its count of 0.
void ByteList(RecordSink& sink, const std::vector<uint8_t>& bytes) {
  sink.Int32(static_cast<int32_t>(bytes.size()));
  sink.Bytes(bytes);
}

void WritePage(RecordSink& sink, const MapEventPage& page) {
  sink.Byte(0);
  sink.Int32(page.graphicNumber);
  sink.LengthText(page.graphicFileName);
  for (uint8_t b : {page.direction, page.pattern, page.opacity, page.blend, page.trigger}) sink.Byte(b);
  for (uint8_t op : page.condition.operators) sink.Byte(op);
  for (int32_t variable : page.condition.variables) sink.Int32(variable);
  for (int32_t value : page.condition.values) sink.Int32(value);
  page.route.Write(sink);
  sink.Int32(static_cast<int32_t>(page.commands.size()));
  for (const EventCommand& command : page.commands) command.Write(sink);
  ByteList(sink, page.keptBytes);
  sink.Byte(0);
}

void WriteEvent(RecordSink& sink, const MapEvent& event) {
  sink.Byte(0);
  sink.Int32(0);
  sink.Int32(event.id);
  sink.LengthText(event.name);
  sink.Int32(event.x);
  sink.Int32(event.y);
  sink.Int32(static_cast<int32_t>(event.pages.size()));
  // An event's kept bytes stand between its page count and its pages, while a page's own follow
  // its commands.
  ByteList(sink, event.keptBytes);
  for (const MapEventPage& page : event.pages) WritePage(sink, page);
  sink.Byte(0);
}

}  // namespace

std::vector<uint8_t> WriteMapFile(const MapData& map, DataFileOptions options, const MapFileShape& shape) {
  DataFileWriter file(MAP_HEADER, std::move(options));
  file.Int32(0);
  file.Byte(shape.version);
  file.String(map.header.name);
  file.Int32(map.header.tileSetNumber);
  file.Int32(map.header.width);
  file.Int32(map.header.height);
  file.Int32(static_cast<int32_t>(map.events.size()));
  if (shape.layersLeftEmpty) {
    file.Int32(-1);
  } else {
    // Cells go out column by column: on a map 20 wide and 15 high, cell (1, 0) is the 16th value
    // of its layer, after the 15 cells of column 0.
    for (int32_t layer = 0; layer < MAP_LAYER_COUNT; ++layer)
      for (int32_t x = 0; x < map.header.width; ++x)
        for (int32_t y = 0; y < map.header.height; ++y) file.Int32(map.Cell(layer, x, y));
  }
  for (const MapEvent& event : map.events) WriteEvent(file, event);
  file.Byte(0);
  return file.Finish();
}
