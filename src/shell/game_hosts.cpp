#include "shell/game_hosts.h"

#include "data/basic_settings.h"
#include "data/data_host.h"
#include "interpreter/variable_store.h"
#include "interpreter/variable_store_saves.h"
#include "interpreter/vizu_interpreter.h"
#include "map/map_host.h"
#include "map/vizu_map.h"
#include "net/download_host.h"
#include "picture/graph_cache.h"
#include "picture/picture_host.h"
#include "picture/picture_list.h"
#include "platform/kit.h"
#include "runtime/error_box_host.h"
#include "runtime/input_replay.h"
#include "save/save_sections.h"
#include "shell/game_program_services.h"
#include "shell/game_screen.h"
#include "shell/system_keys.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "text/escape_expansion.h"
#include "text/kit_font_cache_host.h"
#include "text/text_host.h"
#include "text/token_conversions.h"

namespace {

// The font cache on the kit's fonts, the basic settings' font bytes and
// faces, and the system state's font fields.
class GameFontCacheHost final : public KitFontCacheHost {
 public:
  GameFontCacheHost() : KitFontCacheHost(platform::TheKit().fonts()) {}
  int8_t CharCodeType() override { return static_cast<int8_t>(g_vizuSettings.charCodeType()); }
  int8_t FontSmoothing() override { return static_cast<int8_t>(g_vizuSettings.fontSmoothing()); }
  std::string SlotFaceName(int32_t slot) override {
    const std::vector<std::string> faces = g_vizuSettings.slotFaceNames();
    return slot >= 0 && static_cast<size_t>(slot) < faces.size() ? faces[static_cast<size_t>(slot)] : "";
  }
  SystemFontFieldsRef SystemFonts() override {
    return {g_system.fontFaces, g_system.fontFaceStates, g_system.fifthSlotFace};
  }
};

// The error box on the kit's screen and fonts, with the game's own input:
// action button 1 (after key configuration and replay) or the left mouse
// button acknowledges; F11 and F12 are only recorded, for the end of the
// frame, so the box never tears down what its caller is using.
class GameErrorBoxHost final : public ErrorBoxHost {
 public:
  platform::Renderer* Screen() override { return &platform::TheKit().renderer(); }
  platform::FontSystem* Fonts() override { return &platform::TheKit().fonts(); }
  void Present() override { PresentGameScreen(); }
  ErrorBoxInput PollInput() override {
    // A replay that has run out no longer feeds the game's input: the
    // player at the keyboard acknowledges its last box.
    if (g_replayPlaying != 0 && g_replayFinished != 0) return ErrorBoxHost::PollInput();
    g_input.Poll();
    ErrorBoxInput input;
    input.actionPressed = g_input.buttonEffPressed[0] != 0 || g_input.mousePressed[0] != 0;
    input.actionHeld = g_input.buttonEff[0] != 0 || g_input.mouseDown[0] != 0;
    input.systemKeyDown = g_input.fkeyDown[FKEY_F11] != 0 || g_input.fkeyDown[FKEY_F12] != 0;
    return input;
  }
  void HandleSystemKeys() override {
    if (g_input.fkeyDown[FKEY_F11]) RequestSystemKey(11);
    if (g_input.fkeyDown[FKEY_F12]) RequestSystemKey(12);
  }
  int32_t ScreenScale() override { return g_screenScale; }
  int32_t StandardFontSize() override { return g_system.fontSize; }
};

// The variable store as the data layer and processed text read and write it.
int32_t GameVariableNumber(int32_t variableId) { return g_variables.GetNumber(variableId); }
void SetGameVariableNumber(int32_t variableId, int32_t value) { g_variables.SetNumber(variableId, value); }
std::string GameVariableString(int32_t variableId) { return g_variables.GetString(variableId); }
void SetGameSelfVariableMap(int32_t mapId) { g_variables.selfMapOverride = mapId; }

// The data layer's host: the variable store, the location of the running
// command, the interpreters of parallel common events and the upgrade of
// texts saved in the token form of older versions.
class GameDataHost final : public DataHost {
 public:
  std::string BuildErrorLocation() override { return ::BuildErrorLocation(); }
  std::unique_ptr<ParallelRun> CreateParallelRun(int32_t commonEventId) override {
    auto run = std::make_unique<Vizu_Interpreter>();
    run->Reset(false);
    run->isParallel = 1;
    run->commonEventNumber = commonEventId;
    return run;
  }
  int32_t GetNumber(int32_t variableId) override { return GameVariableNumber(variableId); }
  std::string UpgradeOldTokens(std::string_view text) override { return ::UpgradeOldTokens(std::string(text)); }
};

// Processed text's host: the variable store, and the location of the
// running command as the data layer's host gives it (one place for the
// interpreter to fill); picture names from the picture list; images through
// the graphics loader (uncached, a missing file left to the caller).
class GameTextHost final : public TextHost {
 public:
  int32_t GetNumber(int32_t variableId) override { return GameVariableNumber(variableId); }
  void SetNumber(int32_t variableId, int32_t value) override { SetGameVariableNumber(variableId, value); }
  std::string GetString(int32_t variableId) override { return GameVariableString(variableId); }
  void SetSelfVariableMap(int32_t mapId) override { SetGameSelfVariableMap(mapId); }
  int32_t GetSystemValue(int32_t n) override { return g_variables.GetSystemValue(n); }
  void SetSystemValue(int32_t n, int32_t value) override { g_variables.SetSystemValue(n, value); }
  std::string BuildErrorLocation() override { return TheDataHost().BuildErrorLocation(); }
  std::string GetPictureName(int32_t number) override { return ::GetPictureName(number); }
  // The message window closed: the interpreter that opened it goes on.
  void EndWindowWait(Vizu_Interpreter* owner) override {
    if (owner) owner->waitWindow = false;
  }
  // The choice window closed: the chosen branch goes to the interpreter that
  // set the choices up (a slot outside its branch states is dropped), which goes on.
  void EndChoiceWait(Vizu_Interpreter* owner, int32_t slot, int32_t branchValue) override {
    if (!owner) return;
    if (slot >= 0 && slot < BRANCH_STATE_COUNT) owner->branchStates[static_cast<size_t>(slot)] = branchValue;
    owner->waitWindow = false;
  }
  void PlaySystemSound(int32_t soundId) override { ::PlaySystemSound(soundId); }
  int32_t LoadImageUncached(const std::string& dataRelativePath) override {
    return LoadGraphDivided(1, 1, nullptr, 1, dataRelativePath);
  }
  int32_t LoadImageCached(const std::string& name, bool& loaded) override {
    loaded = LoadGraphCached(1, 1, 0, name);
    const auto found = g_graphCacheIndex.find(name);
    if (found == g_graphCacheIndex.end() || found->second < 0 ||
        static_cast<size_t>(found->second) >= g_graphCacheCells.size() || g_graphCacheCells[found->second].empty())
      return -1;
    return g_graphCacheCells[found->second][0];
  }
};

// The pictures on the kit, with the current map's number and display origin.
class GamePictureHost final : public PictureHost {
 public:
  int32_t MapNumber() override { return g_map.mapId; }
  int32_t DisplayOriginX() override { return g_map.displayX; }
  int32_t DisplayOriginY() override { return g_map.displayY; }
  int32_t MapWidthTiles() override { return g_map.Width(); }
  int32_t MapHeightTiles() override { return g_map.Height(); }
  bool MapLoopsX() override { return g_map.loopX != 0; }
  bool MapLoopsY() override { return g_map.loopY != 0; }
  bool PictureWatched(int32_t number) override { return g_watchedPictures.count(number) != 0; }
};

// The download job's host: a text result is expanded where the download
// command ran and stored like a string write of an event command.
class GameDownloadHost final : public DownloadHost {
 public:
  void StoreTextResult(int32_t variableId, std::string text, const DownloadLocation& location) override {
    g_variables.SetString(variableId, nullptr,
                          ExpandEscapeCodes(std::move(text), location.mapEventId, location.commonEventId, location.mapId));
  }
  std::string BuildErrorLocation() override { return ::BuildErrorLocation(); }
};

// The map's view of the interpreter: a parallel page's interpreter, the
// self-variable map, and the error location while an event's route is checked.
class GameMapHost final : public MapHost {
 public:
  std::unique_ptr<ParallelRun> CreateEventRun() override {
    auto run = std::make_unique<Vizu_Interpreter>();
    run->Reset(false);
    run->isMain = false;
    run->depth = 0;
    run->Clear();
    run->isParallel = 1;
    return run;
  }
  void StartEventRun(ParallelRun& run, int32_t eventId, const std::vector<EventCommand>& commands) override {
    auto* interpreter = dynamic_cast<Vizu_Interpreter*>(&run);
    if (interpreter == nullptr) return;
    interpreter->Clear();
    interpreter->ownCommands = commands;
    interpreter->mapNumber = g_map.mapId;
    interpreter->eventId = eventId;
    interpreter->commonEventNumber = -1;
    interpreter->line = 0;
    interpreter->UseOwnCommands();
  }
  void SetSelfVariableMap(int32_t mapId) override { SetGameSelfVariableMap(mapId); }
  void SetNumber(int32_t variableId, int32_t value) override { SetGameVariableNumber(variableId, value); }
  void RunAsMapEvent(int32_t eventId, const std::function<void()>& work) override {
    const int32_t mapEvent = g_runningMapEventId, commonEvent = g_runningCommonEventId, line = g_runningLine;
    Vizu_Interpreter* const current = g_runState.currentInterpreter;
    g_runningMapEventId = eventId;
    g_runningCommonEventId = -1;
    g_runningLine = -1;
    g_runState.currentInterpreter = nullptr;
    work();
    g_runningMapEventId = mapEvent;
    g_runningCommonEventId = commonEvent;
    g_runningLine = line;
    g_runState.currentInterpreter = current;
  }
};

}  // namespace

void InstallGameHosts() {
  InstallMapHost(std::make_unique<GameMapHost>());
  InstallPictureHost(std::make_unique<GamePictureHost>());
  InstallFontCacheHost(std::make_unique<GameFontCacheHost>());
  InstallErrorBoxHost(std::make_unique<GameErrorBoxHost>());
  InstallDataHost(std::make_unique<GameDataHost>());
  InstallTextHost(std::make_unique<GameTextHost>());
  InstallDownloadHost(std::make_unique<GameDownloadHost>());
  InstallGameProgramServices();
  // Snapshots hold variable stores of their own; the map, the player (with
  // its followers) and the picture list write their own sections.
  SaveSectionCalls saveCalls;
  AddVariableStoreSaveCalls(saveCalls);
  AddOwnedSectionCalls(saveCalls);
  InstallSaveSectionCalls(std::move(saveCalls));
}

void RemoveGameHosts() {
  InstallMapHost(nullptr);
  InstallPictureHost(nullptr);
  InstallFontCacheHost(nullptr);
  InstallErrorBoxHost(nullptr);
  InstallDataHost(nullptr);
  InstallTextHost(nullptr);
  InstallDownloadHost(nullptr);
  RemoveGameProgramServices();
  InstallSaveSectionCalls({});
}
