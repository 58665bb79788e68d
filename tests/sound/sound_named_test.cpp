// Sounds given by file name: the lines of the name, the ring of ten spare
// slots, the glide of the music that already sounds, effects of a reused
// slot, "INITIALIZE", a file replaced under its name, one file under
// many spellings, and a packed music played again and again from a position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../data/archive/archive_fixture.h"
#include "builder/archive_writer.h"
#include "data/archive/archive_handle.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/kept_decodes.h"
#include "data/database.h"
#include "platform/files/game_files.h"
#include "platform/kit.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_file_open.h"
#include "platform/sound/sound_mixer.h"
#include "sound/sound_kit.h"
#include "sound_manager_fixture.h"
#include "state/run_state.h"
#include "state/system_state.h"
#include "temp_folder.h"

namespace sound_testing {
namespace {

class SoundNamedTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    PutSound("tune.wav", ToneWav(440.0, 2.0));
    PutSound("fx.wav", ToneWav(1000.0, 1.0));
  }
  static int32_t Item(int32_t kind, int32_t id, int32_t item) { return g_systemDb.GetInt(kind + 1, id, item); }
  static std::string FileOf(int32_t kind, int32_t id) { return g_systemDb.GetString(kind + 1, id, 0); }
  // Writes `packed` as the data folder's archive, and reads the game's
  // files through it with `preloads`, which outlive the reading.
  void ReadThroughArchive(const std::vector<uint8_t>& packed, archive::ArchivePreloads& preloads) {
    std::ofstream(folder_ + "Data.tesk", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    platform::TheKit().files().SetArchiveReading(preloads.Opener(), ".tesk", "Key Text", true);
  }
};

struct NameCase {
  std::string name;
  int32_t result;  // 20: the first spare slot
  int32_t volume, tempo, extra;
};

TEST_F(SoundNamedTest, TheLinesOfANameReplaceTheArguments) {
  const NameCase cases[] = {
      {"tune.wav\n80\n120\n5000", 20, 80, 120, 5000},
      {"tune.wav\n 80", 20, 80, 90, 7},
      {"tune.wav\r\n-70\r\n+130x", 20, -70, 130, 7},
      {"tune.wav\nabc", 20, 0, 90, 7},
      {"a\nx", -1, 0, 0, 0},
      {"\ntune.wav", -1, 0, 0, 0},
      {"\r", -1, 0, 0, 0},
      {"", -1, 0, 0, 0},
  };
  for (const NameCase& c : cases) {
    g_runState.namedSoundRing = {0, 0, 0};
    EXPECT_EQ(g_soundManager.PlayNamed(SOUND_BGS, 0, 7, 60, 90, 0, c.name), c.result) << c.name;
    if (c.result < 0) continue;
    EXPECT_EQ(FileOf(SOUND_BGS, 20), "tune.wav");
    EXPECT_EQ(Item(SOUND_BGS, 20, 1), c.volume) << c.name;
    EXPECT_EQ(Item(SOUND_BGS, 20, 2), c.tempo) << c.name;
    EXPECT_EQ(Item(SOUND_BGS, 20, 3), c.extra) << c.name;
    EXPECT_EQ(g_runState.namedSoundVolume, c.volume) << c.name;
    EXPECT_NE(g_soundManager.handleById[SOUND_BGS][20], 0);
  }
  EXPECT_EQ(Reports(), 0);
  g_runState.namedSoundRing = {0, 0, 0};
  EXPECT_EQ(g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "a"), 20) << "a one-letter name is a file name";
}

TEST_F(SoundNamedTest, InitializeIsExactAndResetsTheManager) {
  g_soundManager.Play(SOUND_BGM, g_soundManager.PlayNamed(SOUND_BGM, 0, 0, 100, 100, 0, "tune.wav"), 0, 0, -1);
  const int32_t tune = g_soundManager.bgmHandle;
  ASSERT_NE(tune, 0);
  EXPECT_EQ(g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "INITIALIZE"), NAMED_SOUND_HANDLED);
  EXPECT_EQ(Playing(tune), -1) << "stopped at once and released";
  EXPECT_EQ(g_system.currentBgmId, -1);
  EXPECT_EQ(g_soundManager.preloaded, 0);
  for (const std::string name : {"initialize", "INITIALIZE\r", "INITIALIZE\n"})
    EXPECT_GE(g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, name), 20) << "an ordinary name";
}

TEST_F(SoundNamedTest, TheEleventhNameReusesTheFirstSlotAndEachNameClearsTheSlotBeforeIt) {
  std::vector<int32_t> slots;
  for (int i = 0; i < 11; ++i) {
    PutSound("s" + std::to_string(i) + ".wav", ToneWav(300.0 + i, 0.1));
    slots.push_back(g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "s" + std::to_string(i) + ".wav"));
    if (i > 0) {
      EXPECT_EQ(FileOf(SOUND_SE, slots[i - 1]), "") << i;
    }
  }
  EXPECT_EQ(slots.front(), 20);
  EXPECT_EQ(slots[9], 29);
  EXPECT_EQ(slots.back(), 20);
  EXPECT_EQ(FileOf(SOUND_SE, 20), "s10.wav");
  EXPECT_EQ(g_runState.namedSoundRing[SOUND_SE], 1);
}

// The spare slot may lie at or past the end of its type: the type then
// grows to hold it (at the end, by one), and the name is recorded there.
TEST_F(SoundNamedTest, ASlotAtOrPastTheEndOfItsTypeGrowsTheType) {
  const struct {
    int32_t countBefore;
    int32_t countAfter;
  } cases[] = {{20, 21}, {12, 21}, {30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.countBefore);
    g_runState.namedSoundRing = {0, 0, 0};
    g_systemDb.SetDataCount(SOUND_SE + 1, c.countBefore);
    ASSERT_EQ(g_soundManager.PlayNamed(SOUND_SE, 0, 0, 80, 100, 0, "fx.wav"), 20);
    EXPECT_EQ(g_systemDb.GetDataCount(SOUND_SE + 1), c.countAfter);
    EXPECT_EQ(FileOf(SOUND_SE, 20), "fx.wav");
    EXPECT_EQ(Item(SOUND_SE, 20, 1), 80);
  }
}

TEST_F(SoundNamedTest, NamingTheBgmThatSoundsGlidesItsVolumeWithoutARestart) {
  const int32_t slot = g_soundManager.PlayNamed(SOUND_BGM, 0, 0, 100, 100, 0, "tune.wav");
  g_soundManager.Play(SOUND_BGM, slot, 0, 0, -1);
  Updates(2);
  const int32_t tune = g_soundManager.bgmHandle;
  RenderSeconds(0.3);
  const int64_t at = Mixer().CurrentTimeMs(tune);
  EXPECT_EQ(g_soundManager.PlayNamed(SOUND_BGM, 10, 0, 50, 120, 0, "tune.wav"), NAMED_SOUND_HANDLED);
  EXPECT_EQ(g_soundManager.bgmFadeFrames, 11);
  EXPECT_EQ(Frequency(tune), kToneRate * 120 / 100);
  EXPECT_EQ(g_system.currentBgmVolume, 50);
  std::vector<int> volumes;
  for (int i = 0; i < 12; ++i) {
    g_soundManager.Update();
    volumes.push_back(Volume(tune));
  }
  EXPECT_EQ(volumes.front(), 250);
  EXPECT_EQ(volumes[10], 135);  // (trunc(10/11 x 50) + 100 x 1 div 11) x 2.5
  EXPECT_EQ(volumes.back(), 125);
  EXPECT_EQ(Mixer().CurrentTimeMs(tune), at) << "not restarted";
  EXPECT_EQ(g_soundManager.PlayNamed(SOUND_BGM, -9, 0, 60, 100, 0, "tune.wav"), NAMED_SOUND_HANDLED);
  EXPECT_EQ(g_soundManager.bgmFadeFrames, 1) << "a negative fade glides in one update";
}

TEST_F(SoundNamedTest, ANamedMidiBgmRestartsOnlyWithAPosition) {
  InstallRecordingMidi();
  PutSound("song.mid", std::vector<uint8_t>(20, 1));
  const int32_t slot = g_soundManager.PlayNamed(SOUND_BGM, 0, 3, 100, 100, 0, "song.mid");
  EXPECT_EQ(g_soundManager.bgmIsMidiById[static_cast<size_t>(slot)], 1);
  g_soundManager.Play(SOUND_BGM, slot, 0, 0, -1);
  EXPECT_EQ(g_system.currentBgmName, "song.mid");
  MidiCalls().clear();
  EXPECT_EQ(g_soundManager.PlayNamed(SOUND_BGM, 0, 0, 100, 150, 0, "song.mid"), NAMED_SOUND_HANDLED);
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 22 20", "tempo 150"}));
  MidiCalls().clear();
  EXPECT_EQ(g_soundManager.PlayNamed(SOUND_BGM, 0, 0, 100, 100, 4000, "song.mid"), NAMED_SOUND_HANDLED);
  EXPECT_EQ(MidiCalls().back(), "play 21 4000 0");
}

TEST_F(SoundNamedTest, AnEffectStillPlayingFromAReusedSlotStopsWithTheOthers) {
  const int32_t slot = g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "fx.wav");
  g_soundManager.Play(SOUND_SE, slot, 0, 0, 0);
  g_soundManager.Update();
  const int32_t first = g_soundManager.handleById[SOUND_SE][slot];
  ASSERT_EQ(Playing(first), 1) << "the named effect plays";
  for (int i = 0; i < 10; ++i) {
    PutSound("n" + std::to_string(i) + ".wav", ToneWav(500.0, 0.1));
    g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "n" + std::to_string(i) + ".wav");
  }
  EXPECT_EQ(g_soundManager.namedSeHandles, (std::vector<int32_t>{first}));
  g_soundManager.seHandles.clear();  // the copy list forgot it; the slot's memory has not
  g_soundManager.seDelays.clear();
  g_soundManager.seLoopItems.clear();
  g_soundManager.seTags.clear();
  g_soundManager.StopSe(0);
  EXPECT_EQ(Playing(first), 0);
  EXPECT_TRUE(g_soundManager.namedSeHandles.empty());
}

// A file put in the place of another under the same name (a new file on
// disk, as a copy or a save of an editor leaves it) is loaded again when
// named, also while the sound of the old file still plays (which may be
// silent, its file hung); the same file is taken from the cache.
TEST_F(SoundNamedTest, AFileReplacedUnderItsNameIsLoadedAgain) {
  for (const int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) {
    SCOPED_TRACE(kind);
    g_runState.namedSoundRing = {0, 0, 0};
    PutSound("again.wav", ToneWav(440.0, 2.0));
    const int32_t slot = g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "again.wav");
    ASSERT_GE(slot, 0);
    g_soundManager.Play(kind, slot, 0, 0, -1);
    Updates(2);
    const int32_t old = g_soundManager.handleById[kind][slot];
    ASSERT_NE(old, 0);
    if (kind == SOUND_SE) {
      EXPECT_EQ(g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "again.wav"), slot + 1);
      EXPECT_EQ(g_soundManager.handleById[kind][slot + 1], old) << "the same file comes from the cache";
    }

    PutSound("again.new", ToneWav(880.0, 0.5));
    std::filesystem::rename(folder_ + "Data/again.new", folder_ + "Data/again.wav");
    const int32_t again = g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "again.wav");
    ASSERT_GE(again, 0) << "the new file is a new sound, not the old one's glide";
    const int32_t fresh = g_soundManager.handleById[kind][again];
    EXPECT_NE(fresh, old);
    EXPECT_EQ(sound_kit::LengthMs(fresh), 500);
    g_soundManager.Play(kind, again, 0, 0, -1);
    Updates(2);
    if (kind == SOUND_BGM) {
      EXPECT_EQ(g_soundManager.bgmHandle, fresh);
    } else if (kind == SOUND_BGS) {
      EXPECT_EQ(g_soundManager.bgsHandle, fresh);
    }
    EXPECT_EQ(Reports(), 0);
    g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "INITIALIZE");
  }
}

// Sounds of a file replaced each time it is named, each still playing when
// the next comes and its slot reused: every one goes once its play is over,
// and only the last stays loaded.
TEST_F(SoundNamedTest, TheSoundsOfAReplacedFileGoOnceTheirPlayIsOver) {
  std::vector<int32_t> replaced;
  for (int i = 0; i < 12; ++i) {
    PutSound("again.new", ToneWav(400.0 + 10 * i, 0.2));
    std::filesystem::rename(folder_ + "Data/again.new", folder_ + "Data/again.wav");
    const int32_t slot = g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "again.wav");
    ASSERT_GE(slot, 0);
    g_soundManager.Play(SOUND_SE, slot, 0, 0, 0);
    g_soundManager.Update();
    replaced.push_back(g_soundManager.handleById[SOUND_SE][slot]);
  }
  const int32_t last = replaced.back();
  replaced.pop_back();
  for (const int32_t handle : replaced) EXPECT_EQ(Playing(handle), 1) << "still playing: " << handle;
  RenderSeconds(0.3);
  Updates(2);
  for (const int32_t handle : replaced) EXPECT_EQ(Playing(handle), -1) << "let go: " << handle;
  EXPECT_EQ(Mixer().SoundCount(), 0u) << "the last one's play is over too";
  EXPECT_TRUE(g_soundManager.namedSeHandles.empty());
  EXPECT_EQ(Playing(last), -1);
}

// A sound played from a position again and again, by name (which loads its
// file afresh each time) or by number, holds what one play holds: what each
// play loaded is let go of, whether the audio thread mixes in between or
// takes nothing at all (a device that pulls late, or never).
TEST_F(SoundNamedTest, APlayFromAPositionRepeatedHoldsWhatOnePlayHolds) {
  struct Case {
    int32_t kind;
    bool byName;
    bool mixed;
  };
  std::vector<Case> cases;
  for (const int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE})
    for (const bool byName : {true, false})
      for (const bool mixed : {false, true}) cases.push_back({kind, byName, mixed});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.byName ? " by name" : " by number")
                                      << (c.mixed ? ", mixed" : ", not mixed"));
    g_runState.namedSoundRing = {0, 0, 0};
    Entry(c.kind, 3, "tune.wav");
    const auto play = [&] {
      const int32_t id = c.byName ? g_soundManager.PlayNamed(c.kind, 0, 0, 100, 100, 500, "tune.wav") : 3;
      if (id >= 0) g_soundManager.Play(c.kind, id, 0, 500, 0);
      g_soundManager.Update();
      if (c.mixed) RenderSeconds(0.02);
    };
    for (int i = 0; i < 20; ++i) play();
    const size_t voices = Mixer().VoicesHeld(), sounds = Mixer().SoundCount();
    const size_t known = g_soundManager.baseFrequencyByHandle.size();
    EXPECT_LE(voices, 2u);
    for (int i = 0; i < 200; ++i) play();
    EXPECT_LE(Mixer().VoicesHeld(), voices);
    EXPECT_LE(Mixer().SoundCount(), sounds);
    EXPECT_LE(g_soundManager.baseFrequencyByHandle.size(), known);  // nothing kept of the handles let go
    EXPECT_EQ(Reports(), 0);
    ResetSoundManager();
    g_soundManager.SizeTables();
    RenderSeconds(0.01);
  }
}

// An MP3 of lame's made here from `wav`, with no info frame, so that copies
// of it joined one after another are one stream; empty when lame failed.
std::vector<uint8_t> LameMp3(const std::vector<uint8_t>& wav) {
  const testing_support::TempFolder folder;
  const std::string stem = (folder.path() / "tone").string();
  std::ofstream(stem + ".wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  if (std::system(("lame --quiet -t " + stem + ".wav " + stem + ".mp3 >/dev/null 2>&1").c_str()) != 0) return {};
  std::ifstream in(stem + ".mp3", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A packed music played again and again by name from a position (each play
// loads its file afresh) is decoded out of its archive once: every later
// load reads what the first one decoded, kept for the file, whether the
// music is read into memory at its load (a short file) or as it plays (a
// long one); and the plays hold what the first few held.
TEST_F(SoundNamedTest, APackedMusicPlayedAgainFromAPositionIsDecodedOutOfItsArchiveOnce) {
  const std::vector<uint8_t> mp3 = LameMp3(ToneWav(440.0, 1.0));
  ASSERT_FALSE(mp3.empty()) << "lame failed";
  std::vector<uint8_t> longMp3;  // an MP3 of one second over and over
  while (longMp3.size() <= static_cast<size_t>(platform::kLargestSoundFileHeldForStreaming))
    longMp3.insert(longMp3.end(), mp3.begin(), mp3.end());
  builder::ArchiveWriter writer;
  writer.AddFile("short.wav", ToneWav(440.0, 2.0));
  writer.AddFile("long.mp3", longMp3);
  builder::ArchiveWriteOptions options = archive::test::TestOptions();
  options.huffman = true;
  const std::vector<uint8_t> packed = writer.Build(options);
  archive::ArchivePreloads preloads("Key Text", archive::test::kTestPadding);
  ReadThroughArchive(packed, preloads);
  const struct {
    const char* file;
    int32_t kind;
  } cases[] = {{"short.wav", SOUND_BGS}, {"long.mp3", SOUND_BGM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    g_runState.namedSoundRing = {0, 0, 0};
    const uint64_t decodes = archive::ArchiveHandle::DecodesStarted();
    const auto play = [&c] {
      const int32_t slot = g_soundManager.PlayNamed(c.kind, 0, 0, 100, 100, 1000, c.file);
      ASSERT_GE(slot, 0);
      g_soundManager.Play(c.kind, slot, 0, 1000, -1);
      g_soundManager.Update();
    };
    for (int i = 0; i < 3; ++i) {
      play();
      RenderSeconds(0.02);
    }
    EXPECT_EQ(Playing(c.kind == SOUND_BGM ? g_soundManager.bgmHandle : g_soundManager.bgsHandle), 1);
    const size_t held = archive::KeptDecodes::Shared().Held(), sounds = Mixer().SoundCount();
    for (int i = 0; i < 30; ++i) {
      play();
      RenderSeconds(0.02);
    }
    EXPECT_EQ(Playing(c.kind == SOUND_BGM ? g_soundManager.bgmHandle : g_soundManager.bgsHandle), 1);
    EXPECT_EQ(archive::ArchiveHandle::DecodesStarted() - decodes, 1u) << "decoded again by a later play";
    EXPECT_LE(archive::KeptDecodes::Shared().Held(), held);
    EXPECT_LE(Mixer().SoundCount(), sounds);
    EXPECT_EQ(Reports(), 0);
    ResetSoundManager();
    g_soundManager.SizeTables();
    RenderSeconds(0.01);
  }
}

// One file under other spellings of its name (a "." part, another letter
// case, a folder gone up out of, the other separator) is the same file: each
// name gets a sound of its own that shares what the first one loaded, not a
// new load: a sound effect's copy decodes nothing, a music's reads the bytes
// the first name read. Written again where it lies, the file is another
// file: its name loads it anew.
TEST_F(SoundNamedTest, EverySpellingOfAFileSharesWhatItsFirstNameLoaded) {
  const std::vector<std::string> spellings = {"./fx.wav", "././fx.wav", "FX.WAV", "none/../fx.wav", ".\\fx.wav"};
  for (const int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) {
    SCOPED_TRACE(kind);
    g_runState.namedSoundRing = {0, 0, 0};
    PutSound("fx.wav", ToneWav(1000.0, 1.0));
    const int32_t first = g_soundManager.handleById[kind][g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "fx.wav")];
    ASSERT_GT(first, 0);
    const int64_t decoders = platform::DecodersOpened(), read = sound_kit::FilesRead();
    for (const std::string& spelling : spellings) {
      const int32_t slot = g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, spelling);
      ASSERT_GE(slot, 0) << spelling;
      const int32_t handle = g_soundManager.handleById[kind][slot];
      EXPECT_NE(handle, first) << spelling;
      EXPECT_EQ(sound_kit::LengthMs(handle), 1000) << spelling;
    }
    const auto copies = static_cast<int64_t>(spellings.size());
    EXPECT_EQ(platform::DecodersOpened() - decoders, kind == SOUND_SE ? 0 : copies) << "loaded anew";
    EXPECT_EQ(sound_kit::FilesRead() - read, copies) << "each name is looked up once";

    const std::vector<uint8_t> shorter = ToneWav(700.0, 0.5);
    std::ofstream(folder_ + "Data/fx.wav", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(shorter.data()), static_cast<std::streamsize>(shorter.size()));
    const int32_t again = g_soundManager.handleById[kind][g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "fx.wav")];
    EXPECT_EQ(sound_kit::LengthMs(again), 500) << "the file written again was not loaded anew";
    EXPECT_EQ(Reports(), 0);
    g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "INITIALIZE");
  }
}

// A name whose file was removed, or replaced by another, never lends its
// sound to a name that reaches a file of the identity it was loaded from
// (numbers are reused once a file is gone: here the old name's record is
// given the new file's number, as a reuse would): the other name gets a
// sound of its own file.
TEST_F(SoundNamedTest, AGoneFilesSoundIsNeverLentToANewFileOfItsNumber) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced);
    g_runState.namedSoundRing = {0, 0, 0};
    PutSound("old.wav", ToneWav(1000.0, 1.0));
    const int32_t old = g_soundManager.handleById[SOUND_SE][g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "old.wav")];
    ASSERT_GT(old, 0);
    std::filesystem::remove(folder_ + "Data/old.wav");
    if (replaced) PutSound("old.wav", ToneWav(600.0, 0.75));
    PutSound("new.wav", ToneWav(700.0, 0.5));
    const auto reused = platform::TheKit().files().IdentityOf("Data/new.wav");
    ASSERT_TRUE(reused);
    g_soundCacheFiles[1]["Data/old.wav"] = *reused;
    const int32_t slot = g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "new.wav");
    ASSERT_GE(slot, 0);
    const int32_t handle = g_soundManager.handleById[SOUND_SE][slot];
    EXPECT_NE(handle, old);
    EXPECT_EQ(sound_kit::LengthMs(handle), 500) << "the old name's sound was lent";
    g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "INITIALIZE");
  }
}

// A packed file is one file whatever spelling reaches it, as a loose one is:
// the archive stores it as it is, and is rewritten where it lies once the
// first name loaded it, with a tone of as many bytes that lasts half as
// long, so a decode of its own would give the new length.
TEST_F(SoundNamedTest, EverySpellingOfAPackedFileSharesWhatItsFirstNameLoaded) {
  const auto pack = [](const std::vector<uint8_t>& tone) {
    builder::ArchiveWriter writer;
    writer.AddFile("fx.wav", tone);
    builder::ArchiveWriteOptions options = archive::test::TestOptions();
    options.lz = false;
    return writer.Build(options);
  };
  const std::vector<uint8_t> first = pack(ToneWav(1000.0, 1.0, kToneRate));
  const std::vector<uint8_t> other = pack(ToneWav(700.0, 0.5, 2 * kToneRate));
  ASSERT_EQ(first.size(), other.size());
  const auto writeArchive = [this](const std::vector<uint8_t>& bytes) {
    std::fstream archive(folder_ + "Data.tesk", std::ios::binary | std::ios::in | std::ios::out);
    if (!archive) archive.open(folder_ + "Data.tesk", std::ios::binary | std::ios::out);
    archive.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  writeArchive(first);
  archive::ArchivePreloads preloads("Key Text", archive::test::kTestPadding);
  platform::TheKit().files().SetArchiveReading(preloads.Opener(), ".tesk", "Key Text", true);
  for (const int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) {
    SCOPED_TRACE(kind);
    g_runState.namedSoundRing = {0, 0, 0};
    writeArchive(first);
    const int32_t loaded = g_soundManager.handleById[kind][g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "fx.wav")];
    ASSERT_GT(loaded, 0);
    EXPECT_EQ(sound_kit::LengthMs(loaded), 1000);
    writeArchive(other);
    for (const std::string spelling : {"FX.WAV", "./fx.wav", "none/../Fx.wav", ".\\fx.wav"}) {
      const int32_t slot = g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, spelling);
      ASSERT_GE(slot, 0) << spelling;
      const int32_t handle = g_soundManager.handleById[kind][slot];
      EXPECT_NE(handle, loaded) << spelling;
      EXPECT_EQ(sound_kit::LengthMs(handle), 1000) << spelling;
    }
    EXPECT_EQ(Reports(), 0);
    g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "INITIALIZE");
  }
}

// The first file of an archive (number 0 there) is known by the archive and
// its number as any other is, never as the archive itself; a compressed
// one opened through the game files carries that identity, so two names of
// it share one sound and its length is learned once.
TEST_F(SoundNamedTest, EveryPackedFileIsKnownByItsArchiveAndNumberTheFirstAndACompressedOneToo) {
  builder::ArchiveWriter writer;
  writer.AddFile("first.wav", ToneWav(1000.0, 1.0));
  writer.AddFile("second.wav", ToneWav(500.0, 0.5));
  builder::ArchiveWriteOptions options = archive::test::TestOptions();
  options.lz = true;
  const std::vector<uint8_t> packed = writer.Build(options);
  archive::ArchivePreloads preloads("Key Text", archive::test::kTestPadding);
  ReadThroughArchive(packed, preloads);
  const auto first = sound_kit::FileReached("Data/first.wav");
  const auto second = sound_kit::FileReached("Data/SECOND.wav");
  const auto archive = sound_kit::FileReached("Data.tesk");
  ASSERT_TRUE(first && second && archive);
  EXPECT_EQ(first->entry, 1u);
  EXPECT_EQ(second->entry, 2u);
  EXPECT_NE(*first, *archive);
  EXPECT_EQ(first->inode, archive->inode);
  for (const int32_t kind : {SOUND_BGM, SOUND_SE}) {
    SCOPED_TRACE(kind);
    std::optional<platform::FileIdentity> opened;
    const sound_kit::SoundFile file = sound_kit::OpenFile("Data/./First.wav", kind, &opened);
    ASSERT_TRUE(file);
    EXPECT_EQ(opened, first);
    EXPECT_EQ(file->Identity(), first) << "the stream of a compressed file";
  }
  const int32_t loaded = g_soundManager.handleById[SOUND_BGM][g_soundManager.PlayNamed(SOUND_BGM, 0, 0, 100, 100, 0, "first.wav")];
  ASSERT_GT(loaded, 0);
  EXPECT_EQ(g_soundCacheFiles[0]["Data/first.wav"], *first);
  const int64_t learned = Mixer().Learned().Learned();
  EXPECT_EQ(g_soundManager.FileLengthMs("Data/FIRST.WAV"), 1000);
  EXPECT_EQ(Mixer().Learned().Learned(), learned) << "the length of the sound loaded was measured again";
  EXPECT_EQ(Reports(), 0);
}

// Packed names the archive points at one stored body are one file: its
// length is measured once whatever name asks, and every name of it plays
// what the first loaded.
TEST_F(SoundNamedTest, PackedNamesOfOneStoredBodyAreMeasuredOnce) {
  builder::ArchiveWriter writer;
  writer.AddFile("body.wav", ToneWav(1000.0, 1.0));
  writer.AddFile("alias.wav", ToneWav(500.0, 0.5));
  writer.AddFile("Sub/alias.wav", ToneWav(500.0, 0.25));
  builder::ArchiveWriteOptions options = archive::test::TestOptions();
  options.keyed = false;
  options.compressTable = false;
  options.lz = false;
  std::vector<uint8_t> packed = writer.Build(options);
  const auto sizeOf = [](double seconds) { return ToneWav(500.0, seconds).size(); };
  archive::test::PointAtBodyOf(packed, sizeOf(0.5), sizeOf(1.0));
  archive::test::PointAtBodyOf(packed, sizeOf(0.25), sizeOf(1.0));
  archive::ArchivePreloads preloads("Key Text", archive::test::kTestPadding);
  ReadThroughArchive(packed, preloads);
  const int64_t learned = Mixer().Learned().Learned();
  for (const std::string name : {"Data/body.wav", "Data/ALIAS.wav", "Data/Sub/alias.wav", "Data/alias.wav"})
    EXPECT_EQ(g_soundManager.FileLengthMs(name), 1000) << name;
  EXPECT_EQ(Mixer().Learned().Learned(), learned + 1) << "a name of the body was measured as a file of its own";
  const int32_t loaded = g_soundManager.handleById[SOUND_SE][g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "body.wav")];
  ASSERT_GT(loaded, 0);
  const int32_t slot = g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "Sub/alias.wav");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(g_soundCacheFiles[1]["Data/Sub/alias.wav"], g_soundCacheFiles[1]["Data/body.wav"]);
  EXPECT_EQ(Reports(), 0);
}

}  // namespace
}  // namespace sound_testing
