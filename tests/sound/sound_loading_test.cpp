// Loading: the file-name tests, loop tags, the cache of sounds given by
// name, the "SEandBGM" gate, the refused MIDI entries and the preload.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "../data/archive/archive_fixture.h"
#include "../runtime/fake_kit.h"
#include "builder/sound_writer.h"
#include "data/archive/archive_handle.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/byte_order.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/kept_decodes.h"
#include "platform/files/game_files.h"
#include "platform/kit.h"
#include "platform/sound/sound_file_open.h"
#include "platform/sound/sound_mixer.h"
#include "platform/system/step_stops.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "runtime/text_conversion.h"
#include "runtime/vizu_ini.h"
#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_kit.h"
#include "sound_manager_fixture.h"
#include "state/run_state.h"
#include "temp_folder.h"

namespace sound_testing {
namespace {

struct NameCase {
  std::string name;
  bool midiEnding, midiAnywhere;
};

TEST(SoundFileNames, MidiAndImageNamesAreFoundOnlyInTheirTwoSpellings) {
  const NameCase cases[] = {
      {"a.mid", true, true},       {"a.MID", true, true},       {"a.midx", true, true},
      {"a.mid.ogg", false, true},  {"a.midi.ogg", false, true}, {"a.Mid", false, false},
      {".mid", false, true},       {"x.mi", false, false},      {"song.ogg", false, false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(sound_entries::HasMidiEnding(c.name), c.midiEnding) << c.name;
    EXPECT_EQ(sound_entries::HasMidiAnywhere(c.name), c.midiAnywhere) << c.name;
  }
  EXPECT_TRUE(sound_entries::HasImageName("a.PNG.ogg"));
  EXPECT_TRUE(sound_entries::HasImageName("b.jpg"));
  EXPECT_FALSE(sound_entries::HasImageName("c.Png"));
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class SoundLoadingTest : public SoundManagerTest {
 protected:
  // A file image with `text` at byte `at` (spaces before it).
  static std::vector<uint8_t> ImageWith(const std::string& text, size_t at, size_t size = 1500) {
    std::vector<uint8_t> image(size, ' ');
    std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    return image;
  }

  // The game's archive holding "long.wav", LZ-coded, whose table and run
  // header claim `claimed` bytes (more than it holds: the codes end where
  // its tone does), read through `preloads`.
  void PackLongWavClaiming(uint64_t claimed, archive::ArchivePreloads& preloads) {
    // Half noise: its codes are long enough for the size claimed.
    std::vector<uint8_t> contents = ToneWav(0.0, 8.0);
    std::mt19937 random(7);
    for (size_t at = 100; at < contents.size() / 2; ++at) contents[at] = static_cast<uint8_t>(random());
    builder::ArchiveWriter writer;
    writer.AddFile("long.wav", contents);
    builder::ArchiveWriteOptions options = archive::test::TestOptions();
    options.keyed = false;
    options.compressTable = false;
    std::vector<uint8_t> packed = writer.Build(options);
    const uint64_t tableStart = archive::LoadLittleEndian(packed.data() + 16, 8);
    std::vector<uint8_t> size(4);
    archive::StoreLittleEndian(size.data(), contents.size(), 4);
    const auto header = std::search(packed.begin() + 32, packed.begin() + static_cast<std::ptrdiff_t>(tableStart),
                                    size.begin(), size.end());
    ASSERT_NE(header, packed.begin() + static_cast<std::ptrdiff_t>(tableStart)) << "the file is not LZ-coded";
    archive::StoreLittleEndian(&*header, claimed, 4);
    archive::test::SetTableSize(packed, contents.size(), claimed);
    std::ofstream(game_.path() / "Data.tesk", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    platform::TheKit().files().SetArchiveReading(preloads.Opener(), ".tesk", "Key Text", true);
  }

  // Sources that keep every file on disk the program may keep, so that a
  // decode made now finds no room for one.
  static std::vector<std::shared_ptr<archive::DecodedEntrySource>> EveryKeptFileTaken(
      const testing_support::TempFolder& spool) {
    std::vector<std::shared_ptr<archive::DecodedEntrySource>> others;
    while (archive::DecodedEntrySource::KeptFiles() < archive::KeptDecodes::kMostFiles) {
      others.push_back(std::make_shared<archive::DecodedEntrySource>(
          [](bool&) { return std::optional<archive::ContentsPull>(); }, 10, spool.path()));
      EXPECT_TRUE(others.back()->Spooled());
    }
    return others;
  }

  static constexpr const char* kNoRoomWords =
      "一時ファイルを置く空きがないため、アーカイブの中の圧縮された長い音声は再生しません";
};

TEST_F(SoundLoadingTest, LoopTagsGiveStartAndEndInSamples) {
  const auto both = ImageWith("LOOPSTART=100\x01LOOPLENGTH=250\x02", 40);
  g_soundManager.ReadOggLoopTags(11, both.data(), both.size());
  EXPECT_EQ(g_soundManager.loopStartByHandle[11], 100);
  EXPECT_EQ(g_soundManager.loopEndByHandle[11], 350);

  const auto lengthAlone = ImageWith("LOOPLENGTH=4410", 0);
  g_soundManager.ReadOggLoopTags(12, lengthAlone.data(), lengthAlone.size());
  EXPECT_EQ(g_soundManager.loopStartByHandle.count(12), 0u);
  EXPECT_EQ(g_soundManager.loopEndByHandle[12], 4410);

  const auto late = ImageWith("LOOPSTART=7", 1000);
  const auto edge = ImageWith("LOOPSTART=9", 999);
  g_soundManager.ReadOggLoopTags(13, late.data(), late.size());
  g_soundManager.ReadOggLoopTags(14, edge.data(), edge.size());
  EXPECT_EQ(g_soundManager.loopStartByHandle.count(13), 0u) << "a tag from byte 1000 on is ignored";
  EXPECT_EQ(g_soundManager.loopStartByHandle[14], 9);

  const auto cut = ImageWith("LOOPSTA", 1493, 1500);  // runs off the end
  g_soundManager.ReadOggLoopTags(15, cut.data(), cut.size());
  EXPECT_EQ(g_soundManager.loopStartByHandle.count(15), 0u);
}

TEST_F(SoundLoadingTest, BuiltOggFilesCarryTheirLoopTagsToTheManagerWhenReadAndWhenLoaded) {
  const std::vector<float> tone = SynthTone({.hz = 400.0, .seconds = 0.5}, kToneRate);
  const std::vector<uint8_t> ogg = WriteOggVorbis(tone, kToneRate, {.start = 100, .length = 250});
  ASSERT_FALSE(ogg.empty());
  g_soundManager.ReadOggLoopTags(21, ogg.data(), ogg.size());
  EXPECT_EQ(g_soundManager.loopStartByHandle[21], 100);
  EXPECT_EQ(g_soundManager.loopEndByHandle[21], 350);
  const std::vector<uint8_t> lengthOnly = WriteOggVorbis(tone, kToneRate, {.start = 0, .length = 4000});
  g_soundManager.ReadOggLoopTags(22, lengthOnly.data(), lengthOnly.size());
  EXPECT_EQ(g_soundManager.loopStartByHandle.count(22), 0u);
  EXPECT_EQ(g_soundManager.loopEndByHandle[22], 4000);

  PutSound("loop.ogg", ogg);
  Entry(SOUND_BGM, 4, "loop.ogg");
  ASSERT_TRUE(g_soundManager.LoadById(SOUND_BGM, 4));
  const int32_t handle = g_soundManager.handleById[SOUND_BGM][4];
  EXPECT_EQ(g_soundManager.loopEndByHandle[handle], 350);
  EXPECT_EQ(g_soundManager.baseFrequencyByHandle[handle], kToneRate);
}

TEST_F(SoundLoadingTest, ALoadedFilesLoopTagIsReadToTheEndOfItsNumberPastTheWindow) {
  // A WAV with a chunk the decoder passes over before its format: in it, a
  // tag begun just inside the window whose number runs on far past it.
  const std::vector<uint8_t> tone = ToneWav(440.0, 0.5);
  constexpr size_t kTagAt = 995, kPayloadAt = 12 + 8;
  std::string payload(1400, ' ');
  payload.replace(kTagAt - kPayloadAt, std::string::npos, "LOOPLENGTH=" + std::string(300, '0') + "441 ");
  payload.resize(1400);
  std::vector<uint8_t> wav(tone.begin(), tone.begin() + 12);
  for (char c : std::string("JUNK")) wav.push_back(static_cast<uint8_t>(c));
  for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(payload.size() >> (8 * i)));
  wav.insert(wav.end(), payload.begin(), payload.end());
  wav.insert(wav.end(), tone.begin() + 12, tone.end());
  const auto riffSize = static_cast<uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));

  PutSound("tagged.wav", wav);
  Entry(SOUND_BGM, 5, "tagged.wav");
  ASSERT_TRUE(g_soundManager.LoadById(SOUND_BGM, 5));
  const int32_t handle = g_soundManager.handleById[SOUND_BGM][5];
  EXPECT_EQ(g_soundManager.loopStartByHandle.count(handle), 0u);
  EXPECT_EQ(g_soundManager.loopEndByHandle[handle], 441);
}

TEST_F(SoundLoadingTest, LoadingByIdStoresTheHandleWithItsFrequencyAndLoadsOnce) {
  ToneEntry(SOUND_BGS, 3, "wind.wav");
  const int64_t reads = sound_kit::FilesRead();
  ASSERT_TRUE(g_soundManager.LoadById(SOUND_BGS, 3));
  const int32_t handle = g_soundManager.handleById[SOUND_BGS][3];
  ASSERT_GT(handle, 0);
  EXPECT_EQ(g_soundManager.baseFrequencyByHandle[handle], kToneRate);
  EXPECT_TRUE(g_soundManager.LoadById(SOUND_BGS, 3));
  EXPECT_EQ(sound_kit::FilesRead(), reads + 1) << "a loaded id reads no file";
  EXPECT_TRUE(g_soundManager.LoadById(SOUND_BGS, 25)) << "a spare slot needs no loading";
  EXPECT_EQ(g_soundManager.handleById[SOUND_BGS][25], 0);
  EXPECT_EQ(Reports(), 0);
}

TEST_F(SoundLoadingTest, MissingAndEmptyFilesAreReportedAndLoadNothing) {
  Entry(SOUND_SE, 1, "gone.wav");
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_SE, 1));
  EXPECT_EQ(ReportsWith("ｼｽﾃﾑDBﾀｲﾌﾟ3-1:"), 1);
  EXPECT_EQ(ReportsWith("gone.wav が見つかりません"), 1);
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_SE, 2));
  EXPECT_EQ(ReportsWith("ｼｽﾃﾑDBﾀｲﾌﾟ3-2 のファイル名を読み込もうとしましたが空欄です。"), 1);
  PutSound("noise.wav", std::vector<uint8_t>(64, 7));
  Entry(SOUND_SE, 3, "noise.wav");
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_SE, 3)) << "a file the kit cannot read";
  EXPECT_EQ(Reports(), 2) << "is not reported";
}

struct GateCase {
  int32_t setting;
  bool musicLoads, effectsLoad;
};

TEST_F(SoundLoadingTest, TheSoundSettingGatesLoadingPerKind) {
  ToneEntry(SOUND_BGM, 1, "tune.wav");
  ToneEntry(SOUND_SE, 1, "beep.wav");
  for (const GateCase& c : {GateCase{0, false, false}, GateCase{1, false, true}, GateCase{2, true, false},
                            GateCase{3, true, true}}) {
    g_soundManager.ReleaseSounds(true);
    g_seAndBgm = c.setting;
    EXPECT_TRUE(g_soundManager.LoadById(SOUND_BGM, 1));
    EXPECT_TRUE(g_soundManager.LoadById(SOUND_SE, 1));
    EXPECT_EQ(g_soundManager.handleById[SOUND_BGM][1] != 0, c.musicLoads) << c.setting;
    EXPECT_EQ(g_soundManager.handleById[SOUND_SE][1] != 0, c.effectsLoad) << c.setting;
  }
}

TEST_F(SoundLoadingTest, BgsAndSeNamingMidiAreRefusedWithTheirOwnHeadings) {
  ToneEntry(SOUND_BGS, 1, "rain.MID");
  ToneEntry(SOUND_SE, 1, "bell.mid.wav");
  ToneEntry(SOUND_BGS, 2, "brook.Mid");
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_BGS, 1));
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_SE, 1));
  EXPECT_EQ(ReportsWith("音声ファイル読み込みエラー  BGSにMIDIが設定されています"), 1);
  EXPECT_EQ(ReportsWith("音声ファイル読み込みエラー　SEにMIDIが設定されています"), 1);
  EXPECT_EQ(ReportsWith("rain.MID"), 1);
  EXPECT_TRUE(g_soundManager.LoadById(SOUND_BGS, 2)) << "mixed case is no MIDI name";
  EXPECT_NE(g_soundManager.handleById[SOUND_BGS][2], 0);
}

TEST_F(SoundLoadingTest, AFailedLoadByNameIsCachedWithHandle0AndNotReadAgain) {
  PutSound("broken.ogg", std::vector<uint8_t>(64, 7));
  EXPECT_EQ(g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "broken.ogg"), 20);
  ASSERT_EQ(g_soundCaches[1].count("Data/broken.ogg"), 1u);
  EXPECT_EQ(g_soundCaches[1]["Data/broken.ogg"], 0);
  PutSound("broken.ogg", ToneWav(440, 0.2));
  const int64_t reads = sound_kit::FilesRead();
  g_soundManager.LoadFile(SOUND_SE, 21, "broken.ogg");
  EXPECT_EQ(sound_kit::FilesRead(), reads);
  EXPECT_EQ(g_soundCaches[1]["Data/broken.ogg"], 0);
  EXPECT_EQ(Reports(), 0);
}

// The kit's refusal shows no box, as a failed load never did, but says why
// in the error log and the running log the debug window shows.
TEST_F(SoundLoadingTest, AFileTheKitCannotPlayIsLoggedWithTheKitsReasonWithoutABox) {
  PutSound("broken.ogg", std::vector<uint8_t>(64, 7));
  Entry(SOUND_BGM, 1, "broken.ogg");
  g_errorLogText.clear();
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_BGM, 1));
  g_soundManager.LoadFile(SOUND_SE, 21, "broken.ogg");
  EXPECT_EQ(Reports(), 0);
  std::ifstream log(game_.path() / "Vizu_ErrorLog.txt");
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  for (const std::string& text : {logged, g_errorLogText}) {
    EXPECT_NE(text.find("Data/broken.ogg"), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, "not a sound file the kit can play"), 2) << text;
  }
}

// A packed sound whose table gives more than a file read as it plays may
// decode to is a sound that cannot be played: refused before any decode,
// with no box, and logged as too large to play (not to read whole).
TEST_F(SoundLoadingTest, APackedSoundTooLargeToPlayIsLoggedWithoutABox) {
  const std::string contents(100'000, 'w');
  builder::ArchiveWriter writer;
  writer.AddFile("huge.ogg", archive::test::Bytes(contents));
  builder::ArchiveWriteOptions options = archive::test::TestOptions();
  options.keyed = false;
  options.compressTable = false;
  std::vector<uint8_t> packed = writer.Build(options);
  archive::test::SetTableSize(packed, contents.size(), platform::GameFiles::kLargestDecodedEntry + 1);
  std::ofstream(game_.path() / "Data.tesk", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
  archive::ArchivePreloads preloads("Key Text", archive::test::kTestPadding);
  platform::TheKit().files().SetArchiveReading(preloads.Opener(), ".tesk", "Key Text", true);
  Entry(SOUND_BGM, 1, "huge.ogg");
  g_errorLogText.clear();
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_BGM, 1));
  g_soundManager.LoadFile(SOUND_BGS, 21, "huge.ogg");
  EXPECT_EQ(g_soundCaches[0].count("Data/huge.ogg"), 0u);
  EXPECT_EQ(Reports(), 0);
  std::ifstream log(game_.path() / "Vizu_ErrorLog.txt");
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // The running log is in the game's code page.
  const std::string words = "ファイルが大きすぎるため再生できません：";
  EXPECT_EQ(CountOf(logged, words), 2) << logged;
  EXPECT_EQ(CountOf(g_errorLogText, Utf8ToAnsi(words, GameLocaleName())), 2);
  for (const std::string& text : {logged, g_errorLogText}) {
    EXPECT_EQ(CountOf(text, "Data/huge.ogg"), 4) << text;  // the file opened, and the file refused
  }
}

// A long packed music or ambience whose decode finds no room to be kept on
// disk (here every file the program keeps is kept by others) is refused
// with words, by id and by name, with no box, before any of it is decoded:
// its length, looked for at its end, and every loop would decode it again
// from its start on the game's thread. With room again, it is not refused
// for room.
TEST_F(SoundLoadingTest, ALongPackedMusicWithNoRoomForItsDecodeIsRefusedBeforeAnyDecode) {
  // Past what a music is read into memory within.
  archive::ArchivePreloads preloads("Key Text", archive::test::kTestPadding);
  PackLongWavClaiming(platform::SoundMixer::kLargestSoundFile + 1, preloads);
  testing_support::TempFolder spool;
  auto others = EveryKeptFileTaken(spool);
  int steps = 0;
  platform::WatchSteps([&steps](platform::StoppableWork work) { steps += work == platform::StoppableWork::ArchiveDecode; });
  Entry(SOUND_BGM, 1, "long.wav");
  g_errorLogText.clear();
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_BGM, 1));
  g_soundManager.LoadFile(SOUND_BGS, 21, "long.wav");
  EXPECT_EQ(steps, 0) << "decoded on the game's thread";
  EXPECT_EQ(g_soundCaches[0].count("Data/long.wav"), 0u);
  EXPECT_EQ(Reports(), 0);
  const std::string words = kNoRoomWords;
  EXPECT_EQ(CountOf(g_errorLogText, Utf8ToAnsi(words, GameLocaleName())), 2) << g_errorLogText;
  EXPECT_EQ(CountOf(g_errorLogText, "Data/long.wav"), 2);

  // Its length is refused as its play is, with the same line, once: the
  // refusal is kept for the file.
  EXPECT_EQ(g_soundManager.FileLengthMs("Data/long.wav"), -1);
  EXPECT_EQ(g_soundManager.FileLengthMs("Data/long.wav"), -1);
  EXPECT_EQ(steps, 0) << "decoded on the game's thread";
  EXPECT_EQ(CountOf(g_errorLogText, Utf8ToAnsi(words, GameLocaleName())), 3) << g_errorLogText;

  others.clear();
  g_soundManager.LoadFile(SOUND_BGS, 22, "long.wav");
  platform::WatchSteps({});
  EXPECT_EQ(CountOf(g_errorLogText, Utf8ToAnsi(words, GameLocaleName())), 3) << "refused for room with room";
}

// A packed music or ambience longer than a music read as it plays is held
// in memory for, but no longer than a sound read whole may be, whose decode
// finds no room on disk, is read whole into memory at its load, decoded
// once, and plays, as where every read behind would not decode it again.
TEST_F(SoundLoadingTest, APackedMusicThatMayBeHeldIsHeldWhenItsDecodeFindsNoRoom) {
  archive::ArchivePreloads preloads("Key Text", archive::test::kTestPadding);
  PackLongWavClaiming(platform::kLargestSoundFileHeldForStreaming + 1, preloads);
  testing_support::TempFolder spool;
  const auto others = EveryKeptFileTaken(spool);
  g_errorLogText.clear();
  const uint64_t decodes = archive::ArchiveHandle::DecodesStarted();
  for (const int32_t kind : {SOUND_BGM, SOUND_BGS}) {
    SCOPED_TRACE(kind);
    Entry(kind, 1, "long.wav");
    ASSERT_TRUE(g_soundManager.LoadById(kind, 1));
    g_soundManager.Play(kind, 1, 0, 0, -1);
    Updates(2);
    const int32_t handle = kind == SOUND_BGM ? g_soundManager.bgmHandle : g_soundManager.bgsHandle;
    EXPECT_EQ(Playing(handle), 1);
    EXPECT_EQ(sound_kit::LengthMs(handle), 8000);
    RenderSeconds(0.5);
    EXPECT_GE(sound_kit::PositionMs(handle), 400);
  }
  EXPECT_EQ(archive::ArchiveHandle::DecodesStarted() - decodes, 2u) << "a decode at each load";
  EXPECT_EQ(CountOf(g_errorLogText, Utf8ToAnsi(kNoRoomWords, GameLocaleName())), 0) << g_errorLogText;
  EXPECT_EQ(Reports(), 0);
}

// A game that asks a music's length every frame: each file is opened and
// measured once, failure or not, whatever name reaches it and whether its
// sound is loaded or not, and nothing stays loaded between the asks.
TEST_F(SoundLoadingTest, AFilesLengthIsMeasuredOnceARunAndAskingItEveryFrameKeepsNothing) {
  PutSound("tone.wav", ToneWav(440.0, 1.5));
  PutSound("tone.ogg", WriteOggVorbis(std::vector<float>(kToneRate * 2, 0.0f), kToneRate));
  PutSound("junk.ogg", std::vector<uint8_t>(3000, 'O'));
  const int64_t opened = sound_kit::FilesRead();
  const size_t sounds = Mixer().SoundCount();
  for (int frame = 0; frame < 2000; ++frame) {
    ASSERT_EQ(g_soundManager.FileLengthMs("Data/tone.wav"), 1500);
    ASSERT_EQ(g_soundManager.FileLengthMs("data/TONE.OGG"), 2000);
    ASSERT_EQ(g_soundManager.FileLengthMs("Data/junk.ogg"), -1);
    ASSERT_EQ(g_soundManager.FileLengthMs("Data/none.ogg"), -1);
  }
  EXPECT_EQ(Mixer().SoundCount(), sounds);
  EXPECT_EQ(Mixer().ReadAheadReaderCount(), 0u);
  EXPECT_EQ(Mixer().Learned().Count(), 3u);
  EXPECT_EQ(Mixer().Learned().Learned(), 3);
  // The missing file is looked for at each ask; the others are opened once.
  EXPECT_EQ(sound_kit::FilesRead() - opened, 3 + 2000);
  // The music loaded, played and let go of: its length is still known.
  Entry(SOUND_BGM, 1, "tone.ogg");
  ASSERT_TRUE(g_soundManager.LoadById(SOUND_BGM, 1));
  g_soundManager.StopAndRelease(SOUND_BGM, 1);
  const int64_t afterLoad = sound_kit::FilesRead();
  EXPECT_EQ(g_soundManager.FileLengthMs("Data/tone.ogg"), 2000);
  EXPECT_EQ(sound_kit::FilesRead(), afterLoad);
  EXPECT_EQ(Mixer().Learned().Learned(), 3);
}

// While the program ends (here the window was closed), a length asked is
// answered only when it is known already: no file is opened to be
// measured, however often the game asks, and nothing is kept of the asks.
TEST_F(SoundLoadingTest, WhileTheProgramEndsOnlyALengthKnownIsAnswered) {
  PutSound("known.wav", ToneWav(440.0, 1.0));
  PutSound("new.wav", ToneWav(440.0, 0.5));
  ASSERT_EQ(g_soundManager.FileLengthMs("Data/known.wav"), 1000);
  const int64_t opened = sound_kit::FilesRead();
  platform::HearWindowClose([] { return true; });
  for (int ask = 0; ask < 100; ++ask) {
    EXPECT_EQ(g_soundManager.FileLengthMs("Data/new.wav"), -1);
    EXPECT_EQ(g_soundManager.FileLengthMs("Data/known.wav"), 1000);
  }
  platform::HearWindowClose(nullptr);
  EXPECT_EQ(sound_kit::FilesRead(), opened) << "a file was opened to be measured while the program ends";
  EXPECT_EQ(g_soundManager.FileLengthMs("Data/new.wav"), 500) << "the asks while it ended left a failure kept";
}

// A run with no game files (a kit without a game folder, or no kit yet)
// has no sound to measure: the length query answers -1, whatever the name.
TEST(SoundLengthQuery, ARunWithNoGameFilesAnswersMinusOne) {
  const char* names[] = {"Data/BGM/tune.ogg", "tune.wav", "", "Data/../x.mp3"};
  for (const bool withKit : {true, false}) {
    SCOPED_TRACE(withKit ? "a kit without game files" : "no kit");
    std::optional<runtime_testing::ScopedFakeKit> kit;
    if (withKit) kit.emplace();
    ASSERT_EQ(platform::HasKit(), withKit);
    if (withKit) {
      ASSERT_FALSE(platform::TheKit().HasGameFiles());
    }
    for (const char* name : names) {
      EXPECT_EQ(g_soundManager.FileLengthMs(name), -1) << name;
      EXPECT_EQ(g_soundManager.FileLengthMs(name), -1) << name << ", asked again";
    }
  }
}

TEST_F(SoundLoadingTest, LoadingByNameWarnsOfImagesAndReportsMissingFiles) {
  PutSound("picture.png", ToneWav(440, 0.2));
  g_soundManager.LoadFile(SOUND_BGS, 20, "picture.png");
  EXPECT_EQ(ReportsWith("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data/picture.png」は画像ファイルの可能性があります"), 1);
  EXPECT_NE(g_soundCaches[0]["Data/picture.png"], 0) << "and loads it all the same";
  g_soundManager.LoadFile(SOUND_BGS, 21, "absent.ogg");
  EXPECT_EQ(ReportsWith("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data/absent.ogg」が見つかりません"), 1);
  EXPECT_EQ(g_soundCaches[0].count("Data/absent.ogg"), 0u);
  const std::string longName(600, 'n');
  g_soundManager.LoadFile(SOUND_SE, 21, longName);
  std::ifstream log(game_.path() / "Vizu_ErrorLog.txt");
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("Data/" + longName), std::string::npos) << "a long name is reported whole";
}

TEST_F(SoundLoadingTest, ThePreloadRegistersMidiPiecesAndMarksMissingOnes) {
  InstallRecordingMidi();
  PutSound("town.mid", std::vector<uint8_t>(40, 1));
  Entry(SOUND_BGM, 2, "town.mid");
  Entry(SOUND_BGM, 5, "lost.MID");
  ToneEntry(SOUND_BGM, 6, "field.wav");
  Entry(SOUND_BGM, 25, "spare.mid");  // a spare slot: not preloaded
  g_soundManager.PreloadAll();
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 3 40"}));
  EXPECT_EQ(g_soundManager.bgmIsMidiById[2], 1);
  EXPECT_EQ(g_soundManager.bgmIsMidiById[5], -1);
  EXPECT_EQ(g_soundManager.bgmIsMidiById[6], 0);
  EXPECT_EQ(ReportsWith("[初期化]MIDIファイル Type1-5:lost.MID が見つかりません"), 1);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(g_soundManager.preloaded, 1);
  EXPECT_FALSE(g_soundManager.LoadById(SOUND_BGM, 2)) << "a MIDI entry is not loaded by the kit";
}

TEST_F(SoundLoadingTest, ReleasingByIdSparesTheCurrentMusicAndDropsASpareSlotsCacheEntry) {
  ToneEntry(SOUND_BGM, 1, "tune.wav");
  g_soundManager.Play(SOUND_BGM, 1, 0, 0, 0);
  EXPECT_FALSE(g_soundManager.StopAndRelease(SOUND_BGM, 1));
  EXPECT_EQ(Playing(g_soundManager.bgmHandle), 1);

  PutSound("drip.wav", ToneWav(300, 0.2));
  const int32_t slot = g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "drip.wav");
  ASSERT_EQ(slot, 20);
  EXPECT_TRUE(g_soundManager.StopAndRelease(SOUND_SE, slot));
  EXPECT_EQ(g_soundCaches[1].count("Data/drip.wav"), 0u);
  const int64_t reads = sound_kit::FilesRead();
  g_soundManager.LoadFile(SOUND_SE, slot, "drip.wav");
  EXPECT_EQ(sound_kit::FilesRead(), reads + 1) << "the next load reads the file again";
}

// A spare slot stopped and released lets go of its sound and of the one its
// name's cache entry holds: the slot's own, or another where the file under
// the name was replaced while the slot's sound played and the name loaded
// it again. Neither is kept, and the name's next load reads the file.
TEST_F(SoundLoadingTest, ReleasingASpareSlotLetsGoOfItsSoundAndOfTheOneItsNameCaches) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "the name caches another sound" : "the name caches the slot's sound");
    g_runState.namedSoundRing = {0, 0, 0};
    PutSound("drip.wav", ToneWav(300, 1.0));
    const int32_t slot = g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "drip.wav");
    ASSERT_EQ(slot, 20);
    g_soundManager.Play(SOUND_SE, slot, 0, 0, 0);
    g_soundManager.Update();
    const int32_t own = g_soundManager.handleById[SOUND_SE][slot];
    ASSERT_EQ(Playing(own), 1);
    if (replaced) {
      PutSound("drip.new", ToneWav(600, 0.5));
      std::filesystem::rename(folder_ + "Data/drip.new", folder_ + "Data/drip.wav");
      g_soundManager.LoadFile(SOUND_SE, slot, "drip.wav");
    }
    const int32_t cached = g_soundCaches[1]["Data/drip.wav"];
    ASSERT_NE(cached, 0);
    ASSERT_EQ(cached != own, replaced);
    ASSERT_EQ(g_soundManager.handleById[SOUND_SE][slot], own);

    EXPECT_TRUE(g_soundManager.StopAndRelease(SOUND_SE, slot));
    EXPECT_EQ(Playing(own), -1) << "the slot's sound is kept";
    EXPECT_EQ(Playing(cached), -1) << "the sound the name cached is kept";
    EXPECT_EQ(g_soundCaches[1].count("Data/drip.wav"), 0u);
    const int64_t reads = sound_kit::FilesRead();
    g_soundManager.LoadFile(SOUND_SE, slot, "drip.wav");
    EXPECT_EQ(sound_kit::FilesRead(), reads + 1) << "the next load reads the file again";
    EXPECT_EQ(Reports(), 0);
    g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, "INITIALIZE");
  }
}

}  // namespace
}  // namespace sound_testing
