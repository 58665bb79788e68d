#pragma once
// Services that record the calls the event commands make into the map and
// the text subsystems. The text recorder expands as the real expander does
// (or answers a set text); the map recorder only records, standing in for
// operations the map may not offer yet. Installed for the life of the
// object; its destructor puts the default services back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/services/map_services.h"
#include "interpreter/services/text_services.h"
#include "map/characters.h"

namespace interpreter_testing {

struct ExpandCall {
  std::string text;
  int32_t mapEventId, commonEventId, mapId;
  bool valuesOnly, addAffixes;
  std::optional<std::string> prefix, suffix;
  bool readFirstLine;
  size_t maxBytes;
};

class RecordingTextServices final : public TextServices {
 public:
  std::string ExpandEscapeCodes(const std::string& text, int32_t mapEventId, int32_t commonEventId, int32_t mapId,
                                bool valuesOnly, bool addAffixes, const std::optional<std::string>& prefix,
                                const std::optional<std::string>& suffix, bool readFirstLine, size_t maxBytes,
                                bool* cut) override {
    calls->push_back(
        {text, mapEventId, commonEventId, mapId, valuesOnly, addAffixes, prefix, suffix, readFirstLine, maxBytes});
    if (answer) return *answer;
    return TextServices::ExpandEscapeCodes(text, mapEventId, commonEventId, mapId, valuesOnly, addAffixes, prefix,
                                           suffix, readFirstLine, maxBytes, cut);
  }
  std::vector<ExpandCall>* calls = nullptr;
  std::optional<std::string> answer;
};

struct MapCall {
  std::string operation;
  int32_t characterId = 0;
  std::vector<int32_t> values;
  std::string text;
};

class RecordingMapServices final : public MapServices {
 public:
  void MoveTo(Vizu_Character& character, int32_t x, int32_t y, int32_t halfTiles) override {
    calls->push_back({"MoveTo", character.id, {x, y, halfTiles}, {}});
  }
  void Refresh(Vizu_Character& character, int32_t appearanceOnly) override {
    calls->push_back({"Refresh", character.id, {appearanceOnly}, {}});
  }
  void PrepareMoveRoute(Vizu_Character& character) override {
    calls->push_back({"PrepareMoveRoute", character.id, {}, {}});
  }
  void RunMoveRoute(Vizu_Character& character) override { calls->push_back({"RunMoveRoute", character.id, {}, {}}); }
  void SetGraphicName(Vizu_Character& character, const std::string& name) override {
    calls->push_back({"SetGraphicName", character.id, {}, name});
  }
  void GatherFollowers() override { calls->push_back({"GatherFollowers", 0, {}, {}}); }
  void StartScroll(int32_t dx, int32_t dy, int32_t speed) override {
    calls->push_back({"StartScroll", 0, {dx, dy, speed}, {}});
  }
  std::vector<MapCall>* calls = nullptr;
};

// Installs both recorders; their calls land in the lists held here.
class RecordedServices {
 public:
  RecordedServices() {
    auto text = std::make_unique<RecordingTextServices>();
    text->calls = &expansions;
    textRecorder = text.get();
    InstallTextServices(std::move(text));
    auto map = std::make_unique<RecordingMapServices>();
    map->calls = &mapCalls;
    InstallMapServices(std::move(map));
  }
  ~RecordedServices() {
    InstallTextServices(nullptr);
    InstallMapServices(nullptr);
  }
  RecordedServices(const RecordedServices&) = delete;
  RecordedServices& operator=(const RecordedServices&) = delete;

  // Makes every expansion answer `text`.
  void ExpandTo(std::string text) { textRecorder->answer = std::move(text); }
  std::vector<MapCall> Calls(const std::string& operation) const {
    std::vector<MapCall> found;
    for (const MapCall& call : mapCalls)
      if (call.operation == operation) found.push_back(call);
    return found;
  }

  std::vector<ExpandCall> expansions;
  std::vector<MapCall> mapCalls;
  RecordingTextServices* textRecorder = nullptr;
};

}  // namespace interpreter_testing
