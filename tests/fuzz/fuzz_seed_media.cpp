#include "fuzz_seed_media.h"

#include <sndfile.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/data_file_writer.h"
#include "builder/smf_writer.h"
#include "builder/sound_writer.h"
#include "data/database.h"
#include "interpreter/variable_store_saves.h"
#include "builder/database_writer.h"
#include "builder/save_file_writer.h"
#include "runtime/program_folder.h"
#include "runtime/vizu_ini.h"
#include "save/save_sections.h"
#include "save/save_snapshot.h"
#include "mp3_file_writer.h"
#include "ogg_claim_past_end.h"
#include "opus_file_writer.h"
#include "test_images.h"
#include "test_tiffs.h"
#include "theora_fixture.h"
#include "vorbis_headers.h"

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& folder, const std::string& target, int index, const std::vector<uint8_t>& bytes) {
  WriteBytesToFile((folder / target / ("seed" + std::to_string(index))).string(), bytes);
}

void PutTexts(const fs::path& folder, const std::string& target, const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) Put(folder, target, static_cast<int>(i), {texts[i].begin(), texts[i].end()});
}

std::vector<uint8_t> ReadAndRemove(const fs::path& path) {
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::error_code ignored;
  fs::remove(path, ignored);
  return bytes;
}

// "Vizu.ini" as the program writes it, with defaults and with every value
// changed, and one typed by hand.
void PutVizuIniSeeds(const fs::path& folder) {
  const fs::path work = folder / "vizu_ini_work";
  fs::create_directories(work);
  SetProgramFolder(work.string() + "/");
  ResetVizuIniSettings();
  WriteVizuIni(0, 0);
  Put(folder, "vizu_ini_fuzz", 1, ReadAndRemove(work / "Vizu.ini"));
  g_windowModeFlag = -1;
  g_seAndBgm = 2;
  g_proxy = "proxy.example";
  g_proxyPort = "8080";
  g_displayNumber = 3;
  WriteVizuIni(1, 2);
  Put(folder, "vizu_ini_fuzz", 2, ReadAndRemove(work / "Vizu.ini"));
  ResetVizuIniSettings();
  SetProgramFolder("");
  fs::remove_all(work);
  PutTexts(folder, "vizu_ini_fuzz", {"Start = 12\nSEandBGM=2  # comment\r\nProxy=NO\r\n"});
}

// Archives of each variant the probe tells apart.
void PutArchiveProbeSeeds(const fs::path& folder) {
  builder::ArchiveWriter writer;
  writer.AddFile("a.txt", {'a', 'b', 'c'});
  int index = 0;
  for (const uint16_t variant : {0, 300, 314, 1000}) {
    builder::ArchiveWriteOptions options;
    options.paddingText = "FuzzPad!";
    options.variantWord = variant;
    Put(folder, "archive_probe_fuzz", ++index, writer.Build(options));
  }
}

// WAV files of 16-bit PCM as the builder writes them, and float, IMA ADPCM
// and MS ADPCM through the WAV library's writer.
void PutWavSeeds(const fs::path& folder) {
  const int rate = 8000;
  const std::vector<float> tone = SynthTone(ToneSpec{440.0, 0.05, 0.5}, rate);
  Put(folder, "wav_reader_fuzz", 1, WriteWav16(tone, rate));
  int index = 1;
  for (const int format : {SF_FORMAT_FLOAT, SF_FORMAT_IMA_ADPCM, SF_FORMAT_MS_ADPCM}) {
    const fs::path path = folder / "wav_work.wav";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = format == SF_FORMAT_MS_ADPCM ? 2 : 1;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) continue;
    std::vector<float> frames;
    for (const float sample : tone) frames.insert(frames.end(), static_cast<size_t>(info.channels), sample);
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(tone.size()));
    sf_close(file);
    Put(folder, "wav_reader_fuzz", ++index, ReadAndRemove(path));
  }
}

// MP3 files of the tests' encoder: mono and stereo, with the info frame
// that counts the stream and without it, and cut short of that count; and
// a tag that claims far more than the file holds.
void PutMp3Seeds(const fs::path& folder) {
  int index = 0;
  for (const int channels : {1, 2}) {
    const int rate = channels == 1 ? 22050 : 44100;
    std::vector<float> samples;
    for (const float sample : SynthTone(ToneSpec{440.0, 0.3, 0.5}, rate))
      samples.insert(samples.end(), static_cast<size_t>(channels), sample);
    const std::vector<uint8_t> mp3 = testing_support::EncodeMp3(samples, rate, channels);
    Put(folder, "mp3_sound_fuzz", ++index, mp3);
    Put(folder, "mp3_sound_fuzz", ++index, testing_support::WithoutInfoFrame(mp3));
    Put(folder, "mp3_sound_fuzz", ++index, std::vector<uint8_t>(mp3.begin(), mp3.begin() + mp3.size() / 2));
  }
  // An ID3v2 tag header alone that claims some 92 MB.
  Put(folder, "mp3_sound_fuzz", ++index, {'I', 'D', '3', 3, 0x7f, 0, 0x2c, 0, 0, 0});
}

// Loop tags as comments, and a music file whose first bytes hold them.
void PutLoopTagSeeds(const fs::path& folder) {
  PutTexts(folder, "loop_tags_fuzz", {"LOOPSTART=11025", "looplength=22050", "LoopStart=-5x", "TITLE=song"});
  const int rate = 8000;
  Put(folder, "loop_tags_fuzz", 10, WriteOggVorbis(SynthTone(ToneSpec{440.0, 0.2, 0.5}, rate), rate, OggLoop{100, 900}));
}

// Ogg files whose bytes around the sound choose the work of a reader that
// trusts them: false "OggS" all through the file, false page captures (a
// header claiming 64 KiB, every free byte 255) after the sound, one valid
// page (of the sound's stream, and of another) after zeros, and the sound
// again inside a capture's claim that runs past the end (after the sound
// whole, and after it with its last page damaged).
void PutHostileOggSeeds(const fs::path& folder, const std::vector<uint8_t>& sound, int& index) {
  for (const bool lastPageDamaged : {false, true})
    Put(folder, "ogg_sound_fuzz", ++index, testing_support::WithCopyInsideAClaimPastTheEnd(sound, lastPageDamaged));
  std::vector<uint8_t> falseCaptures = sound;
  for (int i = 0; i < 2048; ++i) {
    const uint8_t line[16] = {'O', 'g', 'g', 'S', 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    falseCaptures.insert(falseCaptures.end(), std::begin(line), std::end(line));
  }
  Put(folder, "ogg_sound_fuzz", ++index, falseCaptures);
  std::vector<uint8_t> falseMarks;
  for (size_t i = 0; i < sound.size(); ++i) {
    falseMarks.push_back(sound[i]);
    if (i % 29 == 28) falseMarks.insert(falseMarks.end(), {'O', 'g', 'g', 'S', 0, 0});
  }
  Put(folder, "ogg_sound_fuzz", ++index, falseMarks);
  // The sound's last page, after 64 KiB of zeros, as it is and under another serial.
  size_t lastPage = 0;
  for (size_t at = 0; at + 4 <= sound.size(); ++at)
    if (std::memcmp(sound.data() + at, "OggS", 4) == 0) lastPage = at;
  for (const bool otherSerial : {false, true}) {
    std::vector<uint8_t> pageAfterZeros = sound;
    pageAfterZeros.resize(sound.size() + 64 * 1024, 0);
    std::vector<uint8_t> page(sound.begin() + static_cast<ptrdiff_t>(lastPage), sound.end());
    if (otherSerial) page = testing_support::WithOggSerial(page, 4242);
    pageAfterZeros.insert(pageAfterZeros.end(), page.begin(), page.end());
    Put(folder, "ogg_sound_fuzz", ++index, pageAfterZeros);
  }
}

// Ogg Opus: a short mono file with loop tags, 5.1 (mapping family 1), a
// chained file of the two, and the hostile bytes around the mono one.
void PutOpusSeeds(const fs::path& folder, int& index) {
  using namespace testing_support;
  OpusPlan mono;
  mono.packets = 10;
  mono.packetsPerPage = 3;
  mono.endTrim = 500;
  mono.comments = {"LOOPSTART=100", "LOOPLENGTH=4000"};
  OpusPlan surround;
  surround.channels = 6;
  surround.family = 1;
  surround.streams = 4;
  surround.coupled = 2;
  surround.mapping = {0, 4, 1, 2, 3, 5};
  surround.packets = 4;
  const std::vector<uint8_t> first = MakeOpusFile(mono);
  const std::vector<uint8_t> second = MakeOpusFile(surround);
  Put(folder, "ogg_sound_fuzz", ++index, first);
  Put(folder, "ogg_sound_fuzz", ++index, second);
  std::vector<uint8_t> chained = first;
  const std::vector<uint8_t> next = WithOggSerial(second, 77);
  chained.insert(chained.end(), next.begin(), next.end());
  Put(folder, "ogg_sound_fuzz", ++index, chained);
  PutHostileOggSeeds(folder, first, index);
}

// Vorbis setup headers past the bounds, and within them: alone (after a
// byte of their channels), as the third header of a stream, and a stream of
// an encoder's chained after one of them.
void PutVorbisSetupSeeds(const fs::path& folder) {
  using namespace testing_support;
  int index = 0;
  std::vector<std::vector<uint8_t>> setups = {VorbisSetupHeader({{2}}), VorbisSetupHeader({{300, 2, 1}, {81, 4, 2}}),
                                              VorbisSetupHeader({{2, 1, 1}}, {.floor0Book = 0})};
  for (const HostileVorbisSetup& hostile : HostileVorbisSetups()) {
    // The large ones are left to the tests: a seed is best small.
    if (hostile.books.size() <= 8) setups.push_back(VorbisSetupHeader(hostile.books, hostile.layout));
  }
  for (const std::vector<uint8_t>& setup : setups) {
    std::vector<uint8_t> alone = {1};
    alone.insert(alone.end(), setup.begin(), setup.end());
    Put(folder, "vorbis_setup_fuzz", ++index, alone);
    Put(folder, "ogg_sound_fuzz", ++index, OggVorbisStream(setup));
  }
  const int rate = 8000;
  std::vector<uint8_t> chained = OggVorbisStream(setups.back(), 2);
  const std::vector<uint8_t> encoded = WriteOggVorbis(SynthTone(ToneSpec{440.0, 0.1, 0.5}, rate), rate);
  chained.insert(chained.begin(), encoded.begin(), encoded.end());
  Put(folder, "ogg_sound_fuzz", ++index, chained);
  PutHostileOggSeeds(folder, encoded, index);
  PutOpusSeeds(folder, index);
}

// MIDI files: one held note, two tracks with tempo changes, and a division
// in SMPTE frames.
void PutMidiSeeds(const fs::path& folder) {
  Put(folder, "smf_timing_fuzz", 1, HeldNote(60, 0, 1));
  SmfTrack tempo;
  tempo.Tempo(0, 500000).Tempo(480, 250000).Tempo(960, 1000000).End(10);
  SmfTrack notes;
  notes.Program(0, 1, 5).NoteOn(0, 1, 64).NoteOff(1920, 1, 64).End();
  Put(folder, "smf_timing_fuzz", 2, WriteSmf({tempo, notes}, 96, 1));
  Put(folder, "smf_timing_fuzz", 3, WriteSmf({notes}, 0xE728, 0));  // 25 frames of 40 ticks
}

// Small movies: three flat frames, with and without a sound track.
void PutMovieSeeds(const fs::path& folder) {
  render_testing::MovieLayout layout;
  layout.width = 32;
  layout.height = 16;
  layout.frameColours = {0xFF0000, 0x00FF00, 0x0000FF};
  Put(folder, "theora_stream_fuzz", 1, render_testing::EncodeTheoraMovie(layout));
  layout.sound = SynthTone(ToneSpec{440.0, 0.3, 0.5}, 8000);
  layout.soundRate = 8000;
  Put(folder, "theora_stream_fuzz", 2, render_testing::EncodeTheoraMovie(layout));
}

// Saves of the game "Fuzz" with every section its owners write, the
// variable database of the game's one type: plain, scrambled, and with a
// replay record and pictures.
void PutWholeSaveSeeds(const fs::path& folder) {
  SaveSectionCalls calls;
  AddVariableStoreSaveCalls(calls);
  AddOwnedSectionCalls(calls);
  InstallSaveSectionCalls(std::move(calls));
  Vizu_SaveSnapshot snapshot;
  AddDatabaseType(snapshot.VariableDb(), "t", {{"n", DB_KIND_NUMBER, 3}, {"s", DB_KIND_TEXT, 0}}, 2);
  snapshot.player.x = 6;
  snapshot.Pictures().pictures.resize(1);
  snapshot.Pictures().pictures[0].number = 4;
  snapshot.Pictures().pictures[0].fileName = "<SQUARE>";
  SaveFileShape shape;
  shape.title = "Fuzz";
  shape.sections = SaveSectionsOf(snapshot);
  Put(folder, "save_load_fuzz", 1, WriteSaveFrame(shape));
  shape.seeds = {7, 1, 90};
  Put(folder, "save_load_fuzz", 2, WriteSaveFrame(shape));
  shape.withReplay = true;
  shape.replay = {{250, 99}, {3, 0x11}, {240, 0}};
  Put(folder, "save_load_fuzz", 3, WriteSaveFrame(shape));
  InstallSaveSectionCalls({});
}

// Plain BMPs and RLE8 and RLE4 ones whose codes hold runs, literal
// stretches, ends of line and moves right and up, some past the row's end;
// the last one is a long stretch of moves right in a 1 x 1 image.
void PutBmpSeeds(const fs::path& folder) {
  using render_testing::EncodePalettedBmp;
  Put(folder, "bmp_reader_fuzz", 1, render_testing::EncodeBmp(render_testing::RandomImage(5, 3, 1), 24));
  Put(folder, "bmp_reader_fuzz", 2, render_testing::EncodeBmp(render_testing::RandomImage(4, 4, 2), 32));
  const std::vector<uint8_t> colours = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  const std::vector<uint8_t> codes = {3, 1, 0, 3, 1, 2, 3, 0, 0, 2, 2, 1, 6, 2, 0, 0, 0, 2, 255, 0, 2, 3, 0, 1};
  Put(folder, "bmp_reader_fuzz", 3, EncodePalettedBmp({8, 1, 5, 4, 4, colours}, codes));
  Put(folder, "bmp_reader_fuzz", 4, EncodePalettedBmp({4, 2, 5, 4, 4, colours}, codes));
  Put(folder, "bmp_reader_fuzz", 5, EncodePalettedBmp({4, 0, 3, 2, 0, colours}, {0x12, 0x30, 0, 0, 0x21, 0x03, 0, 0}));
  std::vector<uint8_t> moves;
  for (int i = 0; i < 4000; ++i) moves.insert(moves.end(), {0, 2, 255, 0});
  moves.insert(moves.end(), {2, 1, 0, 0, 0, 1});
  Put(folder, "bmp_reader_fuzz", 6, EncodePalettedBmp({8, 1, 1, 1, 4, colours}, moves));
}

// PNGs of a palette with transparency and of 16-bit RGBA, and one whose
// compressed stream holds a megabyte of zeros after its last row.
void PutPngSeeds(const fs::path& folder) {
  render_testing::PngLayout palette;
  palette.width = 3, palette.height = 2, palette.colourType = 3;
  palette.palette = {255, 0, 0, 0, 0, 255, 0, 255, 0};
  palette.transparency = {255, 0, 128};
  palette.samples = {0, 1, 2, 2, 1, 0};
  Put(folder, "png_decoder_fuzz", 1, render_testing::EncodePng(palette));
  render_testing::PngLayout deep;
  deep.width = 2, deep.height = 2, deep.colourType = 6, deep.bitDepth = 16;
  for (int i = 0; i < 32; ++i) deep.samples.push_back(static_cast<uint8_t>(i * 37));
  Put(folder, "png_decoder_fuzz", 2, render_testing::EncodePng(deep));
  render_testing::PngLayout tail;
  tail.colourType = 0;
  tail.samples = {0x80};
  tail.zlibTail.assign(size_t{1} << 20, 0);
  Put(folder, "png_decoder_fuzz", 3, render_testing::EncodePng(tail));
  // Chunks beside the image: text, a profile, an unknown one.
  render_testing::PngLayout chunks = palette;
  chunks.extraChunks = {{"tEXt", {'a', 0, 'b'}}, {"iCCP", {'p', 0, 0, 0x78, 0x9C, 3, 0}}, {"vpAg", {1, 2, 3}}};
  Put(folder, "png_decoder_fuzz", 4, render_testing::EncodePng(chunks));
}

// TIFFs of the layouts the decoder reads row by row and of those it reads
// through libtiff's conversion routines.
void PutTiffSeeds(const fs::path& folder) {
  using render_testing::TiffAlpha;
  using render_testing::TiffColour;
  using render_testing::TiffLayout;
  const platform::FrameBuffer pixels = render_testing::RandomImage(20, 18, 3);
  const auto with = [](auto change) {
    TiffLayout layout;
    change(layout);
    return layout;
  };
  const TiffLayout layouts[] = {
      with([](TiffLayout& l) { l.rowsPerStrip = 4; }),
      with([](TiffLayout& l) { l.samples = 3, l.alpha = TiffAlpha::None, l.deflate = false; }),
      with([](TiffLayout& l) { l.tileSide = 16, l.mirrored = true; }),
      with([](TiffLayout& l) { l.separatePlanes = true, l.bottomUp = true, l.rowsPerStrip = 5; }),
      with([](TiffLayout& l) { l.samples = 1, l.alpha = TiffAlpha::None, l.colour = TiffColour::Palette; }),
      with([](TiffLayout& l) { l.samples = 3, l.alpha = TiffAlpha::None, l.colour = TiffColour::YCbCr; }),
      with([](TiffLayout& l) { l.bitsPerSample = 16, l.samples = 2; }),
  };
  int n = 0;
  for (const TiffLayout& layout : layouts) Put(folder, "tiff_decoder_fuzz", ++n, render_testing::EncodeTiff(pixels, layout));
}

}  // namespace

void PutOutsideFileSeeds(const fs::path& folder) {
  PutVizuIniSeeds(folder);
  PutTexts(folder, "icon_list_fuzz", {"icon001.png\r\nicon0123.png\r\n", "icon9999.png\nicon-12.png\n\nic\n"});
  PutArchiveProbeSeeds(folder);
  PutBmpSeeds(folder);
  PutPngSeeds(folder);
  PutTiffSeeds(folder);
  PutWavSeeds(folder);
  PutMp3Seeds(folder);
  PutLoopTagSeeds(folder);
  PutVorbisSetupSeeds(folder);
  PutMidiSeeds(folder);
  PutMovieSeeds(folder);
  PutTexts(folder, "content_length_fuzz", {"1234", "0", "  12", "99999999999999999999", "12abc", ""});
  PutWholeSaveSeeds(folder);
}
