#include "platform/midi/midi_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "builder/smf_writer.h"
#include "platform/files/held_game_folder.h"
#include "temp_folder.h"

namespace platform {
namespace {

using ::HeldNote;

constexpr int kRate = 22050;
constexpr int kOrgan = 19;  // a steady tone: its pitch is easy to measure

std::vector<float> RenderLeft(SoundMixer& mixer, int frames) {
  std::vector<float> stereo(2 * static_cast<size_t>(frames));
  mixer.Render(stereo.data(), frames);
  std::vector<float> left(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) left[i] = stereo[2 * i];
  return left;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

// Energy of `samples` at `hz` (a single DFT bin, Goertzel's way).
double EnergyAt(const std::vector<float>& samples, double hz) {
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kRate);
  double s1 = 0.0, s2 = 0.0;
  for (float v : samples) {
    const double s0 = v + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The first `frames` of `file` played from its start with `keyShift` by a
// synthesizer of its own, so that no tail of another rendering is in it.
std::vector<float> RenderOnOwnSynth(const std::vector<uint8_t>& file, int keyShift, int frames) {
  std::string error;
  HandleRegistry ownHandles;
  SoundMixer ownMixer{ownHandles, kRate};
  auto own = MidiSynth::Create(FindSoundFonts(SoundFontSearch{}).paths, kRate, error);
  EXPECT_TRUE(own) << error;
  if (!own) return std::vector<float>();
  own->OpenOutput(ownMixer, -1);
  own->AddPiece(file.data(), file.size(), 1);
  own->Play(1, 0, keyShift);
  std::vector<float> left = RenderLeft(ownMixer, frames);
  own->CloseOutput();
  return left;
}

class MidiSynthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto fonts = FindSoundFonts(SoundFontSearch{}).paths;
    if (fonts.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    std::string error;
    synth = MidiSynth::Create(fonts, kRate, error);
    ASSERT_TRUE(synth) << error;
    ASSERT_EQ(synth->OpenOutput(mixer, -1), 0);
  }

  bool Add(const std::vector<uint8_t>& file, int number) { return synth->AddPiece(file.data(), file.size(), number); }

  HandleRegistry handles;
  SoundMixer mixer{handles, kRate};
  std::shared_ptr<MidiSynth> synth;
};

// A SoundFont of the held game folder is read by the synthesizer through
// the descriptor the search opened beneath the folder.
TEST(MidiSynthSoundFont, OneOfTheHeldGameFolderLoadsThroughItsOpenDescriptor) {
  const auto system = FindSoundFonts(SoundFontSearch{}).paths;
  if (system.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  testing_support::TempFolder game;
  std::filesystem::copy_file(system.front(), game.path() / "Game.sf2");
  ASSERT_TRUE(HoldGameFolder(game.path()));
  SoundFontSearch search;
  search.gameFolder = game.path();
  search.systemFonts = {};
  const SoundFontCandidates found = FindSoundFonts(search);
  ASSERT_EQ(found.paths.size(), 1u);
  std::string error;
  const auto synth = MidiSynth::Create(found.paths, kRate, error);
  LetGoGameFolder();
  ASSERT_TRUE(synth) << error;
  EXPECT_EQ(synth->SoundFont(), found.paths.front());
}

TEST_F(MidiSynthTest, APieceRendersSoundIntoTheMixer) {
  ASSERT_TRUE(Add(HeldNote(60, 0, 2), 1));
  EXPECT_LT(Rms(RenderLeft(mixer, kRate / 4)), 1e-6);  // nothing plays before Play
  ASSERT_TRUE(synth->Play(1, 0, 0));
  EXPECT_GT(Rms(RenderLeft(mixer, kRate / 2)), 0.01);
}

TEST_F(MidiSynthTest, ThePositionAdvancesAndThePieceLoops) {
  ASSERT_TRUE(Add(HeldNote(60, kOrgan, 2), 1));
  EXPECT_EQ(synth->PieceInfo(1).lengthMs, 2000);
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate);
  EXPECT_NEAR(synth->Status().positionMs, 1000, 60);
  EXPECT_EQ(synth->Status().state, MidiPlayState::Playing);
  EXPECT_EQ(synth->Status().pieceNumber, 1);
  RenderLeft(mixer, 2 * kRate);  // past the end: it starts again
  EXPECT_NEAR(synth->Status().positionMs, 1000, 120);
  EXPECT_GT(Rms(RenderLeft(mixer, kRate / 4)), 0.01);
}

TEST_F(MidiSynthTest, PlayStartsAtTheGivenPosition) {
  ASSERT_TRUE(Add(HeldNote(60, kOrgan, 4), 7));
  synth->Play(7, 2500, 0);
  RenderLeft(mixer, kRate / 10);
  EXPECT_NEAR(synth->Status().positionMs, 2600, 80);
}

TEST_F(MidiSynthTest, KeyShiftMovesThePitchOfMelodicChannels) {
  // A4 (440 Hz) moved up a fifth is E5 (659.3 Hz); neither is a harmonic of the other.
  ASSERT_TRUE(Add(HeldNote(69, kOrgan, 3), 1));
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate / 4);
  const std::vector<float> plain = RenderLeft(mixer, kRate / 2);
  synth->Play(1, 0, 7);
  EXPECT_EQ(synth->Status().keyShift, 7);
  RenderLeft(mixer, kRate / 4);
  const std::vector<float> shifted = RenderLeft(mixer, kRate / 2);
  EXPECT_GT(EnergyAt(plain, 440.0), 10 * EnergyAt(plain, 659.26));
  EXPECT_GT(EnergyAt(shifted, 659.26), 10 * EnergyAt(shifted, 440.0));
}

TEST_F(MidiSynthTest, KeyShiftLeavesTheDrumKeysAsTheyAre) {
  // A snare (key 38) on the drum channel: a shift would make it another
  // drum. Each rendering comes from a synthesizer of its own, so no tail of
  // the other is in it; the two are the same sample for sample.
  const std::vector<uint8_t> snare = HeldNote(38, 0, 1, 9);
  const auto render = [&](int keyShift) { return RenderOnOwnSynth(snare, keyShift, kRate / 2); };
  const std::vector<float> plain = render(0);
  ASSERT_GT(Rms(plain), 0.01);
  EXPECT_EQ(render(7), plain);
  EXPECT_EQ(render(-12), plain);
}

TEST_F(MidiSynthTest, KeyShiftIsClampedToTwoOctaves) {
  ASSERT_TRUE(Add(HeldNote(69, kOrgan, 3), 1));
  synth->Play(1, 0, 40);
  EXPECT_EQ(synth->Status().keyShift, 24);
}

TEST_F(MidiSynthTest, PauseHoldsThePositionAndRestartGoesOn) {
  ASSERT_TRUE(Add(HeldNote(60, kOrgan, 4), 1));
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate / 2);
  synth->Pause();
  const int held = synth->Status().positionMs;
  EXPECT_EQ(synth->Status().state, MidiPlayState::Paused);
  EXPECT_LT(Rms(RenderLeft(mixer, kRate / 2)), 1e-6);
  EXPECT_EQ(synth->Status().positionMs, held);
  synth->Resume();
  EXPECT_GT(Rms(RenderLeft(mixer, kRate / 4)), 0.01);
  EXPECT_NEAR(synth->Status().positionMs, held + 250, 60);
}

TEST_F(MidiSynthTest, StopSilencesAtOnce) {
  ASSERT_TRUE(Add(HeldNote(60, kOrgan, 4), 1));
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate / 4);
  synth->Stop();
  EXPECT_EQ(synth->Status().state, MidiPlayState::Stopped);
  EXPECT_LT(Rms(RenderLeft(mixer, kRate / 4)), 1e-6);
}

TEST_F(MidiSynthTest, MasterTempoSpeedsThePieceUp) {
  ASSERT_TRUE(Add(HeldNote(60, kOrgan, 8), 1));
  synth->SetMasterTempo(2.0f);
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate);
  EXPECT_NEAR(synth->Status().positionMs, 2000, 100);
  synth->SetMasterTempo(0.5f);
  RenderLeft(mixer, kRate);
  EXPECT_NEAR(synth->Status().positionMs, 2500, 120);
}

TEST_F(MidiSynthTest, MasterVolumeScalesAndMinus127IsSilence) {
  ASSERT_TRUE(Add(HeldNote(60, kOrgan, 8), 1));
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate / 4);
  const double reference = Rms(RenderLeft(mixer, kRate / 4));
  synth->SetMasterVolume(-40);
  RenderLeft(mixer, kRate / 20);
  const double quieter = Rms(RenderLeft(mixer, kRate / 4));
  synth->SetMasterVolume(-127);
  RenderLeft(mixer, kRate / 20);
  EXPECT_LT(quieter, reference * 0.5);
  EXPECT_GT(quieter, 0.0);
  EXPECT_LT(Rms(RenderLeft(mixer, kRate / 4)), 1e-6);
  EXPECT_EQ(MidiSynth::MasterVolumeGain(0), 1.0f);
  EXPECT_EQ(MidiSynth::MasterVolumeGain(-200), 0.0f);
}

TEST_F(MidiSynthTest, TheListHoldsPiecesByNumber) {
  ASSERT_TRUE(Add(HeldNote(60, 0, 2), 1));
  ASSERT_TRUE(Add(HeldNote(60, 0, 3), 1));  // the number now holds the new piece
  EXPECT_EQ(synth->PieceInfo(1).lengthMs, 3000);
  ASSERT_TRUE(Add(HeldNote(60, 0, 1), 2));
  synth->DeletePiece(1);
  EXPECT_FALSE(synth->HasPiece(1));
  EXPECT_FALSE(synth->Play(1, 0, 0));
  EXPECT_EQ(synth->PieceInfo(1).lengthMs, 0);
  synth->ClearPieces();
  EXPECT_FALSE(synth->HasPiece(2));
}

TEST_F(MidiSynthTest, ALengthPastThe32BitRangeIsHeldAtItsEnd) {
  // Nine of the longest deltas at one tick a beat and the slowest tempo:
  // 2.4e9 ticks, about 4e13 ms.
  ::SmfTrack track;
  track.Tempo(0, 0xFFFFFF).Program(0, 0, 1);
  for (int i = 0; i < 9; ++i) track.Raw(0x0FFFFFFF, {0xC0, 1});
  ASSERT_TRUE(Add(::WriteSmf({track.End()}, 1), 1));
  EXPECT_EQ(synth->PieceInfo(1).totalTicks, INT32_MAX);
  EXPECT_EQ(synth->PieceInfo(1).lengthMs, INT32_MAX);
}

TEST_F(MidiSynthTest, ADamagedFileIsNotListed) {
  const std::vector<uint8_t> garbage(100, 0x42);
  EXPECT_FALSE(synth->AddPiece(garbage.data(), garbage.size(), 3));
  EXPECT_FALSE(synth->HasPiece(3));
  EXPECT_FALSE(synth->Play(3, 0, 0));
}

TEST_F(MidiSynthTest, APieceWithoutLengthStopsInsteadOfRestartingForever) {
  ::SmfTrack empty;
  empty.End();
  ASSERT_TRUE(Add(::WriteSmf({empty}), 1));
  ASSERT_TRUE(synth->Play(1, 0, 0));
  RenderLeft(mixer, kRate / 10);
  EXPECT_EQ(synth->Status().state, MidiPlayState::Stopped);
}

TEST_F(MidiSynthTest, AnAbsurdlyFastPieceLoopsWithoutHangingTheRender) {
  ::SmfTrack track;
  track.Tempo(0, 1).NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();  // a beat per microsecond
  ASSERT_TRUE(Add(::WriteSmf({track}), 1));
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate / 2);
  EXPECT_EQ(synth->Status().state, MidiPlayState::Playing);
}

TEST_F(MidiSynthTest, CorruptedFilesAreRefusedOrPlaySafely) {
  ::SmfTrack melody, drums;
  melody.Tempo(0, 400000).Program(0, 0, 5).NoteOn(0, 0, 60).NoteOn(100, 0, 64).NoteOff(300, 0, 60).NoteOff(10, 0, 64).End();
  drums.NoteOn(0, 9, 36).NoteOff(240, 9, 36).NoteOn(0, 9, 38).NoteOff(240, 9, 38).End();
  const std::vector<uint8_t> original = ::WriteSmf({melody, drums});
  uint32_t seed = 777;
  int refused = 0, played = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> file = original;
    for (int flips = 0; flips < 3; ++flips) {
      seed = seed * 1103515245u + 12345u;
      file[14 + seed % (file.size() - 14)] = static_cast<uint8_t>(seed >> 16);
    }
    synth->DeletePiece(1);
    if (!Add(file, 1)) {
      ++refused;
      EXPECT_FALSE(synth->HasPiece(1)) << "round " << round << ": a refused file was listed";
      continue;
    }
    ++played;
    ASSERT_TRUE(synth->HasPiece(1));
    synth->Play(1, round * 37, round % 5 - 2);
    // Whatever the damage, the sound stays a sound: finite and within the mixer's range.
    for (const float sample : RenderLeft(mixer, kRate / 20)) {
      ASSERT_TRUE(std::isfinite(sample)) << "round " << round;
      ASSERT_LE(std::fabs(sample), 1.0f) << "round " << round;
    }
    const MidiPlayerStatus status = synth->Status();
    EXPECT_TRUE(status.state == MidiPlayState::Stopped || status.state == MidiPlayState::Playing)
        << "round " << round;
  }
  EXPECT_GT(refused, 0) << "no damage was ever noticed";
  EXPECT_GT(played, 0) << "no damaged file was ever played";
}

// Control changes are held and merged: a storm is heard as its last values,
// with the notes after it in the same tick, as a file that sets each
// controller once.
TEST_F(MidiSynthTest, AControlChangeStormIsHeardAsItsLastValues) {
  const auto piece = [](int repeats) {
    ::SmfTrack track;
    track.Program(0, 0, kOrgan);
    for (int i = repeats - 1; i >= 0; --i)
      track.Raw(0, {0xB0, 7, uint8_t(120 - i % 80)}).Raw(0, {0xB0, 10, uint8_t(i % 2 ? 0 : 100)});
    track.NoteOn(0, 0, 60).Raw(0, {0xB0, 11, 90}).NoteOff(480, 0, 60).End();
    return ::WriteSmf({track}, 480, 0);
  };
  const std::vector<float> once = RenderOnOwnSynth(piece(1), 0, kRate / 4);
  ASSERT_GT(Rms(once), 0.01);
  // The two are compared by what is heard: the volume and the pan each land
  // on the storm's last value.
  const std::vector<float> storm = RenderOnOwnSynth(piece(5000), 0, kRate / 4);
  EXPECT_NEAR(Rms(storm), Rms(once), 0.02 * Rms(once));
}

// A sustain pedal released and pressed again inside a storm, at one tick:
// the release ends the notes it held, as it does outside a storm, and the
// press after it does not bring them back.
TEST_F(MidiSynthTest, APedalReleasedInsideAStormEndsTheNotesItHeld) {
  const auto piece = [](int storm) {
    ::SmfTrack track;
    track.Program(0, 0, kOrgan).Raw(0, {0xB0, 64, 127}).NoteOn(0, 0, 60).NoteOff(240, 0, 60);
    track.Raw(240, {0xB0, 7, 100});
    for (int i = 0; i < storm; ++i) track.Raw(0, {0xB0, 7, uint8_t(100 + i % 2)});
    track.Raw(0, {0xB0, 64, 0}).Raw(0, {0xB0, 64, 127}).End(960);
    return ::WriteSmf({track}, 480, 0);
  };
  // Half a second held by the pedal, then half a second after the pedal's
  // release: the organ's short release has ended by its last quarter.
  for (int storm : {0, 5000}) {
    const std::vector<float> heard = RenderOnOwnSynth(piece(storm), 0, kRate);
    ASSERT_GT(Rms(std::vector<float>(heard.begin() + kRate / 4, heard.begin() + kRate / 2)), 0.01) << storm;
    EXPECT_LT(Rms(std::vector<float>(heard.begin() + kRate * 3 / 4, heard.end())), 0.001) << storm;
  }
}

// A held control change reaches the synthesizer before the next other
// event: a sustain pedal pressed at the tick of a note that is let go at
// once holds it, as a pedal pressed a tick before does; without the pedal
// the note ends.
TEST_F(MidiSynthTest, ANoteAfterAHeldPedalAtItsTickSoundsWithThePedal) {
  enum class Pedal { None, TickBefore, SameTick };
  const auto piece = [](Pedal pedal) {
    ::SmfTrack track;
    track.Program(0, 0, kOrgan);
    if (pedal == Pedal::TickBefore) track.Raw(0, {0xB0, 64, 127});
    track.Raw(pedal == Pedal::TickBefore ? 1 : 0, {0xB0, 10, 64});
    if (pedal == Pedal::SameTick) track.Raw(0, {0xB0, 64, 127});
    track.NoteOn(0, 0, 60).NoteOff(0, 0, 60).End(960);
    return ::WriteSmf({track}, 480, 0);
  };
  const auto tail = [](const std::vector<float>& heard) {
    return Rms(std::vector<float>(heard.begin() + kRate / 4, heard.begin() + kRate / 2));
  };
  const std::vector<float> before = RenderOnOwnSynth(piece(Pedal::TickBefore), 0, kRate / 2);
  ASSERT_GT(tail(before), 0.01) << "the pedal a tick before holds the note";
  EXPECT_LT(tail(RenderOnOwnSynth(piece(Pedal::None), 0, kRate / 2)), 0.001) << "without it the note ends";
  EXPECT_NEAR(tail(RenderOnOwnSynth(piece(Pedal::SameTick), 0, kRate / 2)), tail(before), 0.1 * tail(before));
}

// Pitch bends are held by channel: a storm of them is heard as its last
// bend, with the note after it in the same tick.
TEST_F(MidiSynthTest, APitchBendStormIsHeardAsItsLastBend) {
  ::SmfTrack track;
  track.Program(0, 0, kOrgan);
  for (int i = 0; i < 5000; ++i) track.Raw(0, {0xE0, uint8_t(i % 128), uint8_t(i % 2 ? 0 : 64)});
  track.Raw(0, {0xE0, 127, 127}).NoteOn(0, 0, 69).NoteOff(480, 0, 69).End();  // A4 bent up two semitones
  const std::vector<float> heard = RenderOnOwnSynth(::WriteSmf({track}, 480, 0), 0, kRate / 4);
  const std::vector<float> steady(heard.begin() + kRate / 10, heard.end());
  EXPECT_GT(EnergyAt(steady, 493.9), 10 * EnergyAt(steady, 440.0));
}

// Bends at one tick over held notes, a few or a storm: each channel sounds
// its last, as in the file that gives only the last. (Each bend moves every
// voice of its channel; sent one by one, a few hundred over 128 voices
// would be more than the synthesizer takes in one block, and some would be
// lost.)
TEST_F(MidiSynthTest, BendsAtOneTickOverHeldNotesSoundAsEachChannelsLast) {
  // Every voice in use: 16 notes on each of 4 channels, two voices each.
  constexpr int kChannels = 4;
  const auto piece = [](int bendsBefore) {
    ::SmfTrack track;
    for (int channel = 0; channel < kChannels; ++channel) {
      track.Program(0, channel, kOrgan);
      for (int note = 0; note < 16; ++note) track.NoteOn(0, channel, 36 + 3 * note + channel);
    }
    for (int i = 0; i < bendsBefore; ++i)
      track.Raw(i == 0 ? 240 : 0, {uint8_t(0xE0 | (i % kChannels)), uint8_t(i % 128), uint8_t((i * 37) % 128)});
    for (int channel = 0; channel < kChannels; ++channel)
      track.Raw(channel == 0 && bendsBefore == 0 ? 240 : 0, {uint8_t(0xE0 | channel), 0, uint8_t(80 + channel)});
    track.End(480);
    return ::WriteSmf({track}, 480, 0);
  };
  const std::vector<float> last = RenderOnOwnSynth(piece(0), 0, kRate / 2);
  ASSERT_GT(Rms(last), 0.01);
  for (int bends : {30, 300, 2000}) {
    const std::vector<float> storm = RenderOnOwnSynth(piece(bends), 0, kRate / 2);
    ASSERT_EQ(storm.size(), last.size());
    std::vector<float> difference(last.size());
    for (size_t i = 0; i < last.size(); ++i) difference[i] = storm[i] - last[i];
    EXPECT_LT(Rms(difference), 1e-4) << bends << " bends";
  }
}

// More note-ons than there are voices, each chunk's share at one tick and
// the next note a few chunks later: the count starts again each chunk, so
// the late note is heard.
TEST_F(MidiSynthTest, NoteOnsPastTheVoicesStartAgainInTheNextChunk) {
  ::SmfTrack track;
  track.Tempo(0, 500000).Program(0, 0, kOrgan).Program(0, 1, kOrgan);
  for (int i = 0; i < 128; ++i) track.NoteOn(0, 0, 36, 40);  // C2: no harmonic near A5
  track.NoteOn(96, 1, 81).NoteOff(960, 1, 81).End();  // A5 (880 Hz), 100 ms later
  ASSERT_TRUE(Add(::WriteSmf({track}, 480, 0), 1));
  synth->Play(1, 0, 0);
  RenderLeft(mixer, kRate / 5);
  const std::vector<float> late = RenderLeft(mixer, kRate / 4);
  EXPECT_GT(EnergyAt(late, 880.0), 10 * EnergyAt(late, 830.6));
}

TEST(MidiSynthCreation, WithoutAUsableSoundFontThereIsNoSynth) {
  testing_support::TempFolder folder;
  std::string error;
  EXPECT_FALSE(MidiSynth::Create({}, kRate, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(MidiSynth::Create({folder.Write("broken.sf2", "not a soundfont")}, kRate, error));
  EXPECT_NE(error.find("SoundFont"), std::string::npos);
}

}  // namespace
}  // namespace platform
