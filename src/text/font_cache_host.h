#pragma once
// What the font cache needs of the rest of the game: the basic settings'
// font values, the saved system state's font fields, and the kit's font
// operations. It reaches them through this one host so that it does not
// depend on those subsystems. The default host answers with the settings'
// defaults, keeps the system fields itself and has no kit (no face is
// installed and no font can be made); the game installs a host wired to the
// real state and kit (KitFontCacheHost does the kit's part), tests install
// fakes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/font_types.h"

// The system state's font fields, saved with the game.
struct SystemFontFields {
  std::vector<std::string> fontFaces;     // face name per slot 0..4
  std::vector<int32_t> fontFaceStates;    // per slot: 1 installed, -1 missing, 0 no face given
  std::string fifthSlotFace;              // the face of slot 4
};

// The same fields where they live: in the host's own SystemFontFields or in
// the game's system state.
struct SystemFontFieldsRef {
  std::vector<std::string>& fontFaces;
  std::vector<int32_t>& fontFaceStates;
  std::string& fifthSlotFace;

  static SystemFontFieldsRef Of(SystemFontFields& fields) {
    return {fields.fontFaces, fields.fontFaceStates, fields.fifthSlotFace};
  }
};

class FontCacheHost {
 public:
  virtual ~FontCacheHost() = default;

  // --- Basic settings.
  // Byte setting 17, signed: the game's character-code type.
  virtual int8_t CharCodeType() { return 1; }
  // Byte setting 14: 0 antialiased, 1 plain, 2 plain at render scale 200.
  virtual int8_t FontSmoothing() { return 0; }
  // The face names of slots 0..3; empty means the default face.
  virtual std::string SlotFaceName(int32_t slot) {
    (void)slot;
    return "";
  }

  // --- The system state.
  virtual SystemFontFieldsRef SystemFonts() { return SystemFontFieldsRef::Of(systemFonts_); }

  // --- The kit.
  virtual void SetDefaultFontSize(int32_t size) { (void)size; }
  virtual void SetDefaultFontThickness(int32_t thickness) { (void)thickness; }
  virtual void SetDefaultFontFace(const std::string& face) { (void)face; }
  virtual bool IsFaceInstalled(const std::string& face) {
    (void)face;
    return false;
  }
  // A new font handle; 0 or below on failure.
  virtual int32_t CreateFont(const platform::FontSpec& spec) {
    (void)spec;
    return -1;
  }
  // Whether the last CreateFont that failed did so for want of memory.
  virtual bool LastFontFailedForMemory() { return false; }
  virtual void DeleteAllFonts() {}

 private:
  SystemFontFields systemFonts_;
};

FontCacheHost& TheFontCacheHost();
// Installs `host`; nullptr goes back to the default host.
void InstallFontCacheHost(std::unique_ptr<FontCacheHost> host);
