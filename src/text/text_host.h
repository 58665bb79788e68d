#pragma once
// What processed text needs of the subsystems built above it: the variable
// store (numbers, strings, system values and its one-shot map number for
// map-event self variables), the end of a waiting interpreter's wait, the
// names of pictures, the location of the running command for error reports,
// the graphics loader's image loads, and the system sound effects. Text
// reaches them through this one host so that it does not depend on them.
// The default host answers safely (every number 0, every string empty, no
// location) and loads images straight through the kit; the game installs a
// host wired to the real subsystems, tests install fakes.
#include <cstdint>
#include <memory>
#include <string>

// The variable address that names nothing, for addresses computed outside
// the 32-bit range: the store refuses it by its own rules.
inline constexpr int32_t VARIABLE_ID_NOWHERE = INT32_MAX;

class Vizu_Interpreter;

class TextHost {
 public:
  virtual ~TextHost() = default;

  // --- The variable store.
  virtual int32_t GetNumber(int32_t variableId) {
    (void)variableId;
    return 0;
  }
  virtual void SetNumber(int32_t variableId, int32_t value) { (void)variableId, (void)value; }
  virtual std::string GetString(int32_t variableId) {
    (void)variableId;
    return {};
  }
  // Numeric system value `n` (the store's own rules apply).
  virtual int32_t GetSystemValue(int32_t n) {
    (void)n;
    return 0;
  }
  // Writes numeric system value `n` (the store's own rules apply).
  virtual void SetSystemValue(int32_t n, int32_t value) { (void)n, (void)value; }
  // The map whose self variables the next read of a map-event self variable
  // names (the store's one-shot override).
  virtual void SetSelfVariableMap(int32_t mapId) { (void)mapId; }

  // --- The interpreter that waits for a window: its wait ends (its next
  // command runs). Nothing for an owner of none.
  virtual void EndWindowWait(Vizu_Interpreter* owner) { (void)owner; }
  // The interpreter that waits for the choice window: its branch state at
  // `slot` takes `branchValue`, then its wait ends. Nothing for an owner of none.
  virtual void EndChoiceWait(Vizu_Interpreter* owner, int32_t slot, int32_t branchValue) {
    (void)owner, (void)slot, (void)branchValue;
  }

  // --- Sound: plays sound effect `soundId` of the system database, when it
  // names one with a file (the windows' decision, cursor and cancel sounds).
  virtual void PlaySystemSound(int32_t soundId) { (void)soundId; }

  // --- Pictures: the name picture `number` was shown with; empty for none.
  virtual std::string GetPictureName(int32_t number) {
    (void)number;
    return {};
  }

  // --- The interpreter: the location of the running command.
  virtual std::string BuildErrorLocation() { return {}; }

  // --- Graphics: an image file below the data folder ("BasicData\icon001.png"),
  // loaded whole and uncached; a kit image handle, or -1.
  virtual int32_t LoadImageUncached(const std::string& dataRelativePath);
  // The graphics cache: loads `name` whole (1 x 1) unless cached; `loaded`
  // tells whether the file is in the cache, the answer is its image handle
  // (-1 when there is none).
  virtual int32_t LoadImageCached(const std::string& name, bool& loaded) {
    (void)name;
    loaded = false;
    return -1;
  }
};

TextHost& TheTextHost();
// Installs `host`; nullptr goes back to the default host.
void InstallTextHost(std::unique_ptr<TextHost> host);

// The kit's own load of an image file below the data folder (g_dataPath),
// through the game files, archives included; -1 when there is no kit or no
// game folder, or the file does not load.
int32_t LoadImageThroughKit(const std::string& dataRelativePath);
