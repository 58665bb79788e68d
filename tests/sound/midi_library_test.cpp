/*
 * Drives the MIDI library without a sound device, by rendering a mixer in memory and measuring
 * what comes out. A test first hands over a host, which names the mixer and where to look for
 * SoundFonts, and then loads the library, directly or through the start-up function. Loading fills
 * a global table of entry points, through which pieces are added from memory under a number and
 * played. Module, table, player and enabled flag are globals, so the library is reset after each
 * test. Tests that need a real instrument skip themselves where the system has no SoundFont.
 */
#include "sound/midi_library.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/system_language.h"
#include "sound/midi_startup.h"
#include "temp_folder.h"

namespace {

constexpr int kRate = 22050;

// Message boxes recorded instead of shown.
class RecordingDialogs final : public platform::Dialogs {
 public:
  struct Box {
    std::string text, caption;
    platform::MessageBoxButtons buttons;
  };
  std::vector<Box> shown;

  platform::MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                            platform::MessageBoxButtons buttons) override {
    shown.push_back({text, caption, buttons});
    // Every box is answered with Cancel, so start-up never waits for a user.
    return platform::MessageBoxAnswer::Cancel;
  }
  std::string ClipboardText() override { return {}; }
  bool SetClipboardText(const std::string&) override { return false; }
};

// A format-0 file: one note held for two seconds.
std::vector<uint8_t> OneNote() {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 13,
          0x00, 0x90, 60, 100, 0x8F, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
}

// Counts the filled pointers in the global table: 12 after a successful load, 0 when the library
// is absent. The list is written by hand, so an entry added to the table must be added here and in
// the expected count.
int EntryPointCount() {
  const MidiApi& api = g_midiApi;
  const void* entries[] = {reinterpret_cast<const void*>(api.openDevice), reinterpret_cast<const void*>(api.addPieceFromMemory),
                           reinterpret_cast<const void*>(api.deletePiece), reinterpret_cast<const void*>(api.clearPieces),
                           reinterpret_cast<const void*>(api.play), reinterpret_cast<const void*>(api.stop),
                           reinterpret_cast<const void*>(api.pause), reinterpret_cast<const void*>(api.restart),
                           reinterpret_cast<const void*>(api.setMasterTempo), reinterpret_cast<const void*>(api.setMasterVolume),
                           reinterpret_cast<const void*>(api.getPlayerStatus), reinterpret_cast<const void*>(api.getPieceInfo)};
  int count = 0;
  for (const void* entry : entries) count += entry != nullptr;
  return count;
}

// Root mean square over both channels, 0 for pure silence. Rendering also moves playback on by the
// given number of frames, so a call changes the positions read afterwards.
double RenderRms(platform::SoundMixer& mixer, int frames) {
  std::vector<float> stereo(2 * static_cast<size_t>(frames));
  mixer.Render(stereo.data(), frames);
  double sum = 0.0;
  for (float v : stereo) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / stereo.size());
}

class MidiLibraryTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the library lets go of its host while the
  // mixer that host points to still exists.
  void TearDown() override { ResetMidiLibrary(); }

  // The host with the system's SoundFonts, or with none at all.
  void Host(bool withSoundFont) {
    MidiLibraryHost host;
    host.mixer = &mixer;
    host.soundFonts.gameFolder = folder.path();
    // With the system list emptied, only a SoundFont in the temporary game folder is left to find.
    if (!withSoundFont) host.soundFonts.systemFonts.clear();
    SetMidiLibraryHost(host);
  }
  bool SystemSoundFontInstalled() {
    // Uses a default search with no game folder set, so the answer does not depend on what a test
    // has put in its own folder.
    return !platform::FindSoundFonts(platform::SoundFontSearch{}).paths.empty();
  }

  testing_support::TempFolder folder;
  platform::HandleRegistry handles;
  // Declared after the registry because it is constructed with a reference to it and must be
  // destroyed first.
  platform::SoundMixer mixer{handles, kRate};
  RecordingDialogs dialogs;
};

TEST_F(MidiLibraryTest, LoadedLibraryFillsEveryEntryPointAndPlaysIntoTheMixer) {
  if (!SystemSoundFontInstalled()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  Host(true);
  ASSERT_EQ(LoadMidiLibrary(), 0);
  const auto* module = g_midiModule.get();
  EXPECT_EQ(LoadMidiLibrary(), 0);  // a second load keeps the first
  EXPECT_EQ(g_midiModule.get(), module);
  EXPECT_EQ(EntryPointCount(), 12);

  EnsureMidiPlayer();
  ASSERT_TRUE(g_midiPlayer);
  EXPECT_EQ(MidiOpenDevice(-1), 0);
  const std::vector<uint8_t> file = OneNote();
  g_midiApi.addPieceFromMemory(file.data(), static_cast<int>(file.size()), 1);
  platform::MidiPieceInfo info;
  g_midiApi.getPieceInfo(&info, 1);
  EXPECT_EQ(info.lengthMs, 2000);
  // A master volume of 0 does not mute: the check after the play call still expects sound.
  g_midiApi.setMasterVolume(0);
  g_midiApi.play(1, 0, 0);
  // Half of kRate is 11025 frames, or 500 ms of sound, which is the position expected below, give
  // or take 60 ms.
  EXPECT_GT(RenderRms(mixer, kRate / 2), 0.005);
  platform::MidiPlayerStatus status;
  g_midiApi.getPlayerStatus(&status);
  EXPECT_NEAR(status.positionMs, 500, 60);

  MidiClearList();
  // A number whose piece is gone reports a length of 0, which shows that the list was emptied.
  g_midiApi.getPieceInfo(&info, 1);
  EXPECT_EQ(info.lengthMs, 0);
}

TEST_F(MidiLibraryTest, ASoundFontInTheGameFolderIsUsedFirst) {
  if (!SystemSoundFontInstalled()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  const auto system = platform::FindSoundFonts(platform::SoundFontSearch{}).paths.front();
  // The copy must be in place before the load, which is when the SoundFont is chosen.
  std::filesystem::copy_file(system, folder.path() / "Game.sf2");
  Host(false);
  ASSERT_EQ(LoadMidiLibrary(), 0);
  EXPECT_EQ(g_midiModule->SoundFont(), folder.path() / "Game.sf2");
}

TEST_F(MidiLibraryTest, WithoutASoundFontTheLibraryIsAbsentAndCallsAreSkipped) {
  Host(false);
  EXPECT_EQ(LoadMidiLibrary(), 1);
  EXPECT_FALSE(g_midiModule);
  EXPECT_EQ(EntryPointCount(), 0);
  EnsureMidiPlayer();
  // With the table empty, the wrapper returns 15 instead of calling through a null pointer.
  EXPECT_EQ(MidiOpenDevice(-1), 15);
  MidiClearList();  // harmless
  EXPECT_EQ(RenderRms(mixer, 1000), 0.0);
}

TEST_F(MidiLibraryTest, WithoutAMixerTheLibraryCannotLoad) {
  // A default host has no mixer, and loading reports that with the same result, 1, as a missing
  // SoundFont.
  SetMidiLibraryHost(MidiLibraryHost{});
  EXPECT_EQ(LoadMidiLibrary(), 1);
}

// ---- Start-up and shutdown ----

TEST_F(MidiLibraryTest, StartUpWithoutASoundFontShowsTheMessageAndDisablesMidi) {
  Host(false);
  SetSystemLanguage(LANGUAGE_JAPANESE);  // the message's own words
  StartMidiLibrary(true, false, dialogs);
  // Switched before the first ASSERT, because a failed ASSERT leaves the test at once and later
  // tests would then run in Japanese.
  SetSystemLanguage(LANGUAGE_ENGLISH);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].caption, "初期化失敗");
  EXPECT_EQ(dialogs.shown[0].buttons, platform::MessageBoxButtons::OkCancel);
  EXPECT_NE(dialogs.shown[0].text.find("SoundFont"), std::string::npos);
  EXPECT_EQ(dialogs.shown[0].text.find(".dll"), std::string::npos);
  EXPECT_NE(dialogs.shown[0].text.find("MIDI再生なしで起動します。"), std::string::npos);
  EXPECT_EQ(g_midiEnabled, 0);
}

TEST_F(MidiLibraryTest, StartUpWithMidiOffLoadsNothingAndSaysNothing) {
  Host(true);
  StartMidiLibrary(false, false, dialogs);
  EXPECT_TRUE(dialogs.shown.empty());
  // The flag stays 1 although nothing was loaded, so it does not tell whether the module exists.
  EXPECT_EQ(g_midiEnabled, 1);
  EXPECT_FALSE(g_midiModule);
  EXPECT_EQ(EntryPointCount(), 0);
}

TEST_F(MidiLibraryTest, StartUpWithASoundFontOpensTheDevice) {
  if (!SystemSoundFontInstalled()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  Host(true);
  StartMidiLibrary(true, true, dialogs);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(g_midiEnabled, 1);
  // Neither the player nor the device was set up by the test; start-up has done both.
  ASSERT_TRUE(g_midiPlayer);
  // The device is open: a piece played now is heard through the mixer.
  const std::vector<uint8_t> file = OneNote();
  g_midiApi.addPieceFromMemory(file.data(), static_cast<int>(file.size()), 2);
  g_midiApi.play(2, 0, 0);
  EXPECT_GT(RenderRms(mixer, kRate / 4), 0.005);
}

TEST_F(MidiLibraryTest, ShutdownClearsTheListOnlyWhileMidiIsEnabled) {
  if (!SystemSoundFontInstalled()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  Host(true);
  StartMidiLibrary(true, false, dialogs);
  const std::vector<uint8_t> file = OneNote();
  g_midiApi.addPieceFromMemory(file.data(), static_cast<int>(file.size()), 1);
  // Cleared by hand while the library stays loaded, so the flag alone decides whether the first
  // shutdown touches the list.
  g_midiEnabled = 0;
  ShutdownMidiLibrary();
  EXPECT_TRUE(g_midiModule->HasPiece(1));
  g_midiEnabled = 1;
  ShutdownMidiLibrary();
  // The module can still be asked after shutdown: only its pieces are gone, and unloading is left
  // to TearDown.
  EXPECT_FALSE(g_midiModule->HasPiece(1));
}

}  // namespace
