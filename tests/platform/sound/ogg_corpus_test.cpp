// Real Ogg Vorbis and Opus files play as the reference libraries play them
// on the machine the test runs on: libvorbisfile and libopusfile decode each
// file of a corpus made at test time (sox, oggenc and opusenc, some of it
// paged anew in the shapes other encoders write), and the kit's decoders must
// give the same length, loop tags, every sample of a whole read and the
// samples after some seeks, opened loose (on disk and in memory) and packed
// (decoded as it is read, opened to be played). Vorbis samples are compared
// exactly: the kit hands libvorbis the very packets libvorbisfile does;
// Opus samples within kOpusTolerance, see there.
//
// The corpus covers 1 to 8 channels, many rates and qualities, chained files
// (several streams one after another), files cut short, files with a tail of
// zeros or of false pages, tiny files, loop tags, audio packets on the page
// the headers end on (its granule position 0 or counting them), streams cut
// from longer ones, starts trimmed by the granule positions, streams that
// begin on a short or a long block, a stream multiplexed with another in
// its link (their first pages one after the other, either first), files
// joined to themselves, twice and thousands of times, and files encoded
// under one serial put one after another (their headers alike, and with
// other pre-skips).
//
// Where an Opus stream takes up the serial of an earlier one, the library's
// read goes on through it (for a stream taking up the serial of the link
// before it), but its length tells one copy and its seeks land in either;
// the kit's length is what its read gives, and a seek lands in the copy the
// frame is in, as the library's seek into that copy alone. The library's
// read also depends on the file: it stops after the first copy where a
// copy's audio lies on one page, and passes over a stream under the serial
// of a link before the last one; the kit plays every copy of every file
// (see TakenUpReference).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "decoded_as_read.h"
#include "ogg_claim_past_end.h"
#include "ogg_reference.h"
#include "ogg_repaging.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing_support::OggCodec;
using testing_support::OggPlay;
using testing_support::OggRepaging;

// How far an Opus sample may differ from the reference's: not at all. Both
// decode with the same libopus on the same machine (its SIMD paths, which
// round differently on different processors, are the same for both), and
// the kit mixes the channels to stereo and applies the gain in the float
// operations libopusfile does, in its order; a tolerance would be needed
// only for a mix summed in another order (a few units of the 24th bit).
constexpr float kOpusTolerance = 0.0f;

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// What a file is made of: a signal sox makes, how it is encoded, and how it
// is paged anew (not at all by default).
struct Piece {
  int channels;
  int rate;
  double seconds;
  const char* encoder;  // "oggenc ..." or "opusenc ..." options (input and output added)
  bool repaged = false;
  OggRepaging paging = {};
};

// How the encoded pieces are put together into the file under test. The
// last two hold a copy of the file inside a false capture's claim that runs
// past the end (see ogg_claim_past_end.h), the second after its last page
// damaged (its one audio page, in a tiny file: no sound is left to read).
enum class Shape { Whole, Cut, ZeroTail, FalsePageTail, CopyInsideAClaim, DamagedEndThenCopyInsideAClaim };

// Where an Opus stream takes up an earlier serial, what the kit's whole
// read is compared with: the library's read of the file; of the file with
// each piece paged anew in pages of one packet (the same packets, which
// the library reads on through where a copy's audio lies on one page, as
// written); or of each piece alone, one after another (where the library
// passes over a stream under the serial of a link before the last one).
enum class Reference { TheFile, SmallPages, PiecesAlone };

struct CorpusFile {
  const char* name;
  std::vector<Piece> pieces;  // several make a chained file
  Shape shape = Shape::Whole;
  int copies = 1;  // the file joined to itself this many times, each copy's streams keeping their serials
  bool oneSerial = false;  // every piece encoded under the same serial
  Reference reference = Reference::TheFile;
  friend void PrintTo(const CorpusFile& f, std::ostream* os) { *os << f.name; }
};

const char* kLoopTagsVorbis = "oggenc -Q -q 3 -c LOOPSTART=4410 -c LOOPLENGTH=22050";
const char* kLoopTagsOpus = "opusenc --quiet --comment LOOPSTART=9600 --comment LOOPLENGTH=24000";

Piece Repaged(Piece piece, OggRepaging paging) {
  piece.repaged = true;
  piece.paging = paging;
  return piece;
}

// Audio on the page the headers end on: one packet under granule position 0,
// or several counted by it.
OggRepaging OneAudioPacketAtZero() { return {.audioOnHeaderPage = 1}; }
OggRepaging AudioPacketsCounted(int packets) { return {.audioOnHeaderPage = packets, .headerPageCounts = true}; }

const Piece kStereo44{2, 44100, 1.6, "oggenc -Q -q 4"};
const Piece kMono22{1, 22050, 1.2, "oggenc -Q -q 2"};
const Piece kTagged{2, 44100, 1.0, kLoopTagsVorbis};
const Piece kOpusStereo{2, 48000, 1.2, "opusenc --quiet"};

// clang-format off
const std::vector<CorpusFile> kCorpus = {
    {"vorbis_mono_44k_q4", {{1, 44100, 1.3, "oggenc -Q -q 4"}}},
    {"vorbis_stereo_22k_q0", {{2, 22050, 2.0, "oggenc -Q -q 0"}}},
    {"vorbis_stereo_48k_q9", {{2, 48000, 1.1, "oggenc -Q -q 9"}}},
    {"vorbis_3ch_11k_qlow", {{3, 11025, 1.5, "oggenc -Q -q -1"}}},
    {"vorbis_6ch_48k_q3", {{6, 48000, 0.7, "oggenc -Q -q 3"}}},
    {"vorbis_8ch_32k_q5", {{8, 32000, 0.6, "oggenc -Q -q 5"}}},
    {"vorbis_8k_tiny", {{1, 8000, 0.01, "oggenc -Q -q 2"}}},
    {"vorbis_loop_tags", {kTagged}},
    {"vorbis_chained", {kTagged, {1, 22050, 0.5, "oggenc -Q -q 1"}, {2, 44100, 0.3, "oggenc -Q -q 6"}}},
    {"vorbis_chained_tiny_first", {{1, 44100, 0.005, "oggenc -Q -q 4"}, {2, 44100, 0.6, "oggenc -Q -q 4"}}},
    {"vorbis_cut", {{2, 44100, 2.0, "oggenc -Q -q 5"}}, Shape::Cut},
    {"vorbis_zero_tail", {{2, 44100, 1.0, "oggenc -Q -q 5"}}, Shape::ZeroTail},
    {"vorbis_false_page_tail", {{1, 44100, 1.0, kLoopTagsVorbis}}, Shape::FalsePageTail},
    {"vorbis_chained_cut", {{2, 44100, 0.8, "oggenc -Q -q 2"}, {2, 32000, 0.9, "oggenc -Q -q 2"}}, Shape::Cut},
    {"vorbis_copy_inside_a_claim_past_the_end", {{1, 8000, 0.1, "oggenc -Q -q 2"}}, Shape::CopyInsideAClaim},
    {"vorbis_damaged_end_then_copy_inside_a_claim", {{1, 8000, 0.1, "oggenc -Q -q 2"}},
     Shape::DamagedEndThenCopyInsideAClaim},
    // The shapes other encoders write, paged anew from oggenc's packets.
    {"vorbis_header_page_audio_at_zero", {Repaged(kTagged, OneAudioPacketAtZero())}},
    {"vorbis_header_page_audio_counted", {Repaged(kTagged, AudioPacketsCounted(2))}},
    {"vorbis_header_page_audio_counted_many", {Repaged(kMono22, AudioPacketsCounted(5))}},
    {"vorbis_header_page_audio_small_pages", {Repaged(kStereo44, {.audioOnHeaderPage = 3, .headerPageCounts = true, .packetsPerPage = 2})}},
    {"vorbis_first_granule_past_zero", {Repaged(kTagged, {.granuleShift = 1000000})}},
    {"vorbis_cut_from_longer", {Repaged(kStereo44, {.dropFirstAudio = 7})}},
    {"vorbis_header_page_audio_past_zero", {Repaged(kTagged, {.audioOnHeaderPage = 2, .headerPageCounts = true, .granuleShift = 44100})}},
    {"vorbis_start_trimmed", {Repaged(kStereo44, {.granuleShift = -700})}},
    {"vorbis_header_page_audio_start_trimmed", {Repaged(kStereo44, {.audioOnHeaderPage = 2, .headerPageCounts = true, .granuleShift = -300})}},
    {"vorbis_short_block_first", {Repaged(kStereo44, {.firstBlockLong = 0})}},
    {"vorbis_long_block_first", {Repaged(kStereo44, {.firstBlockLong = 1})}},
    {"vorbis_long_block_first_header_page_audio", {Repaged(kStereo44, {.audioOnHeaderPage = 1, .firstBlockLong = 1})}},
    {"vorbis_chained_header_page_audio_second", {kTagged, Repaged(kMono22, AudioPacketsCounted(2))}},
    {"vorbis_chained_header_page_audio_first", {Repaged(kTagged, OneAudioPacketAtZero()), kMono22}},
    {"vorbis_chained_header_page_audio_both", {Repaged(kStereo44, AudioPacketsCounted(3)), Repaged(kMono22, OneAudioPacketAtZero())}},
    {"vorbis_header_page_audio_cut", {Repaged(kStereo44, AudioPacketsCounted(2))}, Shape::Cut},
    {"vorbis_header_page_audio_zero_tail", {Repaged(kStereo44, OneAudioPacketAtZero())}, Shape::ZeroTail},
    {"vorbis_all_audio_on_header_page", {Repaged({1, 8000, 0.01, "oggenc -Q -q 2"}, {.audioOnHeaderPage = 1000})}},
    {"vorbis_multiplexed_other_after", {Repaged(kTagged, {.other = OggRepaging::Other::After})}},
    {"vorbis_multiplexed_other_before", {Repaged(kTagged, {.other = OggRepaging::Other::Before})}},
    // The headers again before the audio, the first granule position after
    // the headers on their page: the first audio packet comes after it.
    {"vorbis_headers_again_before_audio", {Repaged(kMono22, {.headersAgainBeforeAudio = true})}},
    {"vorbis_chained_multiplexed", {Repaged(kMono22, {.other = OggRepaging::Other::Before}), kStereo44}},
    {"opus_mono_48k", {{1, 48000, 1.3, "opusenc --quiet"}}},
    {"opus_stereo_44k_32k", {{2, 44100, 1.2, "opusenc --quiet --bitrate 32"}}},
    {"opus_stereo_16k_low", {{2, 16000, 1.0, "opusenc --quiet --bitrate 8"}}},
    {"opus_3ch_24k", {{3, 24000, 0.8, "opusenc --quiet"}}},
    {"opus_6ch_48k", {{6, 48000, 0.7, "opusenc --quiet --bitrate 192"}}},
    {"opus_8ch_48k", {{8, 48000, 0.5, "opusenc --quiet"}}},
    {"opus_tiny", {{1, 48000, 0.004, "opusenc --quiet"}}},
    {"opus_loop_tags", {{2, 48000, 1.0, kLoopTagsOpus}}},
    {"opus_chained", {{2, 48000, 0.7, kLoopTagsOpus}, {1, 22050, 0.4, "opusenc --quiet"},
                      {6, 48000, 0.3, "opusenc --quiet"}}},
    {"opus_cut", {{2, 48000, 2.0, "opusenc --quiet"}}, Shape::Cut},
    {"opus_zero_tail", {{2, 48000, 1.0, "opusenc --quiet"}}, Shape::ZeroTail},
    {"opus_false_page_tail", {{1, 48000, 1.0, kLoopTagsOpus}}, Shape::FalsePageTail},
    {"opus_copy_inside_a_claim_past_the_end", {{1, 48000, 0.3, "opusenc --quiet"}}, Shape::CopyInsideAClaim},
    {"opus_first_granule_past_zero", {Repaged(kOpusStereo, {.granuleShift = 96000})}},
    {"opus_cut_from_longer", {Repaged(kOpusStereo, {.dropFirstAudio = 5})}},
    {"opus_chained_second_past_zero", {kOpusStereo, Repaged(kOpusStereo, {.granuleShift = 4800})}},
    {"opus_multiplexed_other_before", {Repaged(kOpusStereo, {.other = OggRepaging::Other::Before})}},
    // Files joined to themselves, as tools that append files make them: a
    // Vorbis stream goes on through its headers again, lapping across the
    // join; an Opus one goes on from the link before it with its decoder,
    // every copy played (a copy of 260 KB lies further from the end than the
    // look at the file's end reaches).
    {"vorbis_joined_to_itself", {kStereo44}, Shape::Whole, 2},
    {"vorbis_tiny_joined_to_itself_many_times", {{1, 8000, 0.1, "oggenc -Q -q 2"}}, Shape::Whole, 3000},
    {"opus_1s_joined_to_itself", {{2, 48000, 1.0, "opusenc --quiet"}}, Shape::Whole, 2},
    {"opus_20s_joined_to_itself", {{2, 48000, 20.0, "opusenc --quiet"}}, Shape::Whole, 2},
    {"opus_ffmpeg_20s_joined_to_itself", {{2, 48000, 20.0, "ffmpeg -c:a libopus -fflags +bitexact"}}, Shape::Whole, 2},
    {"opus_two_files_under_one_serial", {{2, 48000, 5.1, "opusenc --quiet"}, {2, 48000, 20.0, "opusenc --quiet"}},
     Shape::Whole, 1, true},
    // The second's header says another pre-skip (120, of a low-delay
    // encoder, after 312): it goes on under the first's, as the library reads it.
    {"opus_two_files_under_one_serial_other_pre_skips",
     {{2, 48000, 1.1, "opusenc --quiet"}, {2, 48000, 1.3, "ffmpeg -c:a libopus -application lowdelay -fflags +bitexact"}},
     Shape::Whole, 1, true},
    {"opus_tiny_joined_to_itself", {{2, 48000, 0.3, "opusenc --quiet"}}, Shape::Whole, 2, false, Reference::SmallPages},
    {"opus_tiny_joined_to_itself_many_times", {{1, 48000, 0.02, "opusenc --quiet"}}, Shape::Whole, 3000, false,
     Reference::SmallPages},
    {"opus_chained_joined_to_itself", {kOpusStereo, {1, 22050, 0.4, "opusenc --quiet"}}, Shape::Whole, 2, false,
     Reference::PiecesAlone},
};
// clang-format on

// Makes piece `i` of `file` in `dir`; empty bytes when a tool failed.
std::vector<uint8_t> MakePiece(const CorpusFile& file, size_t i, const std::string& dir) {
  const Piece& piece = file.pieces[i];
  const std::string wav = dir + file.name + std::to_string(i) + ".wav";
  const std::string out = dir + file.name + std::to_string(i) + ".ogg";
  char synth[160];
  std::snprintf(synth, sizeof synth, " synth %.3f sine %d-%d square %d vol 0.4", piece.seconds,
                200 + 37 * piece.channels, 4000 + 100 * static_cast<int>(i), 330 + 11 * static_cast<int>(i));
  if (!Run("sox -R -n -r " + std::to_string(piece.rate) + " -b 16 -c " + std::to_string(piece.channels) + " " + wav +
           synth))
    return {};
  const std::string serial = std::to_string(file.oneSerial ? 1000 : 1000 + i);
  std::string command;
  if (std::strncmp(piece.encoder, "oggenc", 6) == 0)
    command = std::string(piece.encoder) + " -s " + serial + " -o " + out + " " + wav;
  else if (std::strncmp(piece.encoder, "ffmpeg", 6) == 0)
    command = "ffmpeg -loglevel error -y -i " + wav + std::string(piece.encoder + 6) + " -serial_offset " + serial +
              " " + out;
  else
    command = std::string(piece.encoder) + " --serial " + serial + " " + wav + " " + out;
  if (!Run(command)) return {};
  std::vector<uint8_t> encoded = ReadBytes(out);
  if (piece.repaged && !encoded.empty()) encoded = testing_support::Repage(encoded, piece.paging);
  return encoded;
}

// Makes the file under test in `dir`, and its pieces into `pieces` when
// asked; empty bytes when a tool failed.
std::vector<uint8_t> MakeCorpusFile(const CorpusFile& file, const std::string& dir,
                                    std::vector<std::vector<uint8_t>>* pieces = nullptr) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < file.pieces.size(); ++i) {
    const std::vector<uint8_t> encoded = MakePiece(file, i, dir);
    if (encoded.empty()) return {};
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    if (pieces != nullptr) pieces->push_back(encoded);
  }
  const std::vector<uint8_t> once = bytes;
  for (int copy = 1; copy < file.copies; ++copy) bytes.insert(bytes.end(), once.begin(), once.end());
  switch (file.shape) {
    case Shape::Whole:
      break;
    case Shape::Cut:
      bytes.resize(bytes.size() * 3 / 5);
      break;
    case Shape::ZeroTail:
      bytes.resize(bytes.size() + 300 * 1024, 0);
      break;
    case Shape::FalsePageTail:
      // "OggS" every 16 bytes, every other byte 255: page captures that fail.
      for (int i = 0; i < 40 * 1024; ++i) {
        const uint8_t line[16] = {'O', 'g', 'g', 'S', 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        bytes.insert(bytes.end(), std::begin(line), std::end(line));
      }
      break;
    case Shape::CopyInsideAClaim:
    case Shape::DamagedEndThenCopyInsideAClaim:
      bytes = testing_support::WithCopyInsideAClaimPastTheEnd(bytes, file.shape == Shape::DamagedEndThenCopyInsideAClaim);
      break;
  }
  return bytes;
}

// Where the samples are compared after a seek: the start, within the first
// page, the loop's start, the middle, near the end, the end, and about the
// start of each link of a chained file.
std::vector<int64_t> SeeksInto(const OggPlay& reference) {
  const int64_t frames = reference.frames;
  std::vector<int64_t> seeks = {
      0, 1, 300, 2000, reference.loopStart, frames / 3, frames / 2 + 777, frames - 1500, frames - 10, frames};
  // Across the start of a chained file's link, and within its first page.
  for (size_t link = 1; link < reference.linkStarts.size(); ++link) {
    for (int64_t from : {-700, -5, 0, 5, 300}) seeks.push_back(reference.linkStarts[link] + from);
  }
  for (int64_t& seek : seeks) seek = std::clamp<int64_t>(seek, 0, std::max<int64_t>(0, frames));
  std::sort(seeks.begin(), seeks.end());
  seeks.erase(std::unique(seeks.begin(), seeks.end()), seeks.end());
  // Seeks back and forth, as a loop and a jump ask.
  std::reverse(seeks.begin() + static_cast<std::ptrdiff_t>(seeks.size() / 2), seeks.end());
  return seeks;
}

// Samples `got` against `want`, within `tolerance`: the first that differs
// and how many do, or empty.
std::string SamplesDiffer(const std::vector<float>& want, const std::vector<float>& got, float tolerance) {
  if (want.size() != got.size())
    return "frames " + std::to_string(got.size() / 2) + ", the reference's " + std::to_string(want.size() / 2);
  size_t first = want.size();
  size_t differing = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::fabs(want[i] - got[i]) <= tolerance) continue;
    if (first == want.size()) first = i;
    ++differing;
  }
  if (differing == 0) return {};
  return std::to_string(differing) + " samples differ, the first at frame " + std::to_string(first / 2) + ": " +
         std::to_string(got[first]) + " against " + std::to_string(want[first]);
}

// Where in a whole read `stereo` begins (its first frames found there), -1 where not.
int64_t FrameInWholeRead(const std::vector<float>& whole, const std::vector<float>& stereo) {
  const size_t compared = std::min<size_t>(stereo.size(), 2 * 16);
  if (compared == 0) return -1;
  for (size_t i = 0; i + compared <= whole.size(); i += 2) {
    if (std::equal(stereo.begin(), stereo.begin() + static_cast<std::ptrdiff_t>(compared),
                   whole.begin() + static_cast<std::ptrdiff_t>(i)))
      return static_cast<int64_t>(i / 2);
  }
  return -1;
}

// A file the reference opens to find no sound in it (its length 0, its read
// empty): the kit refuses it, as it refuses every sound file that holds none.
bool HoldsNoSound(const OggPlay& reference) {
  return reference.opened && reference.frames == 0 && reference.whole.empty();
}

// With `seeksEndWithTheirPiece`, a reference's read after a seek ends with
// the piece of the file it is in (see TakenUpReference): only as many of
// the frames read after the seek are compared.
void ExpectPlaysAs(const OggPlay& reference, const OggPlay& play, float tolerance, bool lengthKnown,
                   const std::string& how, bool seeksEndWithTheirPiece = false) {
  SCOPED_TRACE(how);
  ASSERT_EQ(play.opened, reference.opened && !HoldsNoSound(reference));
  if (!play.opened) return;
  EXPECT_EQ(play.channels, reference.channels);
  if (lengthKnown) {
    EXPECT_EQ(play.frames, reference.frames) << "the length";
  }
  EXPECT_EQ(play.loopStart, reference.loopStart);
  EXPECT_EQ(play.loopLength, reference.loopLength);
  EXPECT_EQ(SamplesDiffer(reference.whole, play.whole, tolerance), "") << "a read from the open to the end";
  ASSERT_EQ(play.seeks.size(), reference.seeks.size());
  for (size_t i = 0; i < play.seeks.size(); ++i) {
    EXPECT_EQ(play.seeks[i].done, reference.seeks[i].done) << "a seek to " << reference.seeks[i].frame;
    std::vector<float> after = play.seeks[i].stereo;
    if (seeksEndWithTheirPiece) after.resize(std::min(after.size(), reference.seeks[i].stereo.size()));
    EXPECT_EQ(SamplesDiffer(reference.seeks[i].stereo, after, tolerance), "")
        << "after a seek to " << reference.seeks[i].frame << ", which starts at frame "
        << FrameInWholeRead(play.whole, play.seeks[i].stereo) << " of a whole read, the reference's at frame "
        << FrameInWholeRead(reference.whole, reference.seeks[i].stereo);
  }
}

// The serial of a piece's stream and the pre-skip its header says.
struct OpusPieceHead {
  int serial = 0;
  int preSkip = 0;
};

OpusPieceHead HeadOfPiece(const std::vector<uint8_t>& piece) {
  OpusPieceHead head;
  bool first = true;
  testing_support::ForEachOggPage(piece, [&](ogg_page& page) {
    if (!first || page.body_len < 19) return;
    first = false;
    head.serial = ogg_page_serialno(&page);
    head.preSkip = page.body[10] | page.body[11] << 8;
  });
  return head;
}

// The reference for an Opus file where a stream takes up an earlier serial,
// and the seeks made into it (see the note at the top): the whole read as
// file.reference says, its length that read's, and what a seek gives the
// library's seek into the piece the frame is in, alone, which ends with the
// piece. A piece under the serial of the one before it goes on under that
// one's header, as the library reads it: the pre-skip dropped at its start
// is the one in force, so the piece is shorter than alone by what that says
// past its own (a seek into it lands as many frames further into the piece
// alone); any other piece is as long as alone. Seeks about the starts of
// the first two pieces and the last.
OggPlay TakenUpReference(const CorpusFile& file, const std::vector<std::vector<uint8_t>>& pieces,
                         const std::vector<uint8_t>& bytes, std::vector<int64_t>& seeks) {
  std::vector<OggPlay> alone;
  for (const std::vector<uint8_t>& piece : pieces) alone.push_back(testing_support::PlayReference(OggCodec::Opus, piece, {}));
  std::vector<size_t> order;  // the pieces as the file holds them
  for (int copy = 0; copy < file.copies; ++copy)
    for (size_t i = 0; i < pieces.size(); ++i) order.push_back(i);
  OggPlay reference = alone[0];
  reference.linkStarts.clear();
  reference.whole.clear();
  std::vector<int64_t> starts;
  std::vector<int64_t> dropped;  // of each piece in order, the frames past its own pre-skip dropped at its start
  OpusPieceHead inForce;
  for (size_t k = 0; k < order.size(); ++k) {
    const OpusPieceHead head = HeadOfPiece(pieces[order[k]]);
    if (k == 0 || head.serial != inForce.serial) inForce = head;
    dropped.push_back(std::max(0, inForce.preSkip - head.preSkip));
    starts.push_back(static_cast<int64_t>(reference.whole.size() / 2));
    const std::vector<float>& piece = alone[order[k]].whole;
    reference.whole.insert(reference.whole.end(),
                           piece.begin() + std::min<std::ptrdiff_t>(2 * dropped.back(), std::ssize(piece)), piece.end());
  }
  const size_t eachAlone = reference.whole.size();
  if (file.reference == Reference::TheFile) {
    reference.whole = testing_support::PlayReference(OggCodec::Opus, bytes, {}).whole;
  } else if (file.reference == Reference::SmallPages) {
    std::vector<uint8_t> paged;
    for (size_t i : order) {
      const std::vector<uint8_t> piece = testing_support::Repage(pieces[i], {.packetsPerPage = 1});
      paged.insert(paged.end(), piece.begin(), piece.end());
    }
    reference.whole = testing_support::PlayReference(OggCodec::Opus, paged, {}).whole;
  }
  EXPECT_EQ(reference.whole.size(), eachAlone) << "the reference's read holds each piece as long as alone, but "
                                                  "for the pre-skip in force";
  reference.frames = static_cast<int64_t>(reference.whole.size() / 2);
  for (size_t k : {size_t{0}, size_t{1}, starts.size() - 1})
    if (k < starts.size()) reference.linkStarts.push_back(starts[k]);
  seeks = SeeksInto(reference);
  for (int64_t frame : seeks) {
    testing_support::SeekPlay seek{frame, false, {}};
    if (frame < reference.frames) {
      const size_t k = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), frame) - starts.begin()) - 1;
      seek = testing_support::PlayReference(OggCodec::Opus, pieces[order[k]], {frame - starts[k] + dropped[k]}).seeks[0];
      seek.frame = frame;
    }
    reference.seeks.push_back(std::move(seek));
  }
  return reference;
}

class OggCorpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(OggCorpus, PlaysAsTheReferenceLibraryPlaysIt) {
  static const testing_support::TempFolder folder;
  const CorpusFile& file = GetParam();
  std::vector<std::vector<uint8_t>> pieces;
  const std::vector<uint8_t> bytes = MakeCorpusFile(file, folder.path().string() + "/", &pieces);
  ASSERT_FALSE(bytes.empty()) << "the encoders could not make " << file.name << " (sox, oggenc, opusenc, ffmpeg)";
  const bool vorbis = std::strncmp(file.name, "vorbis", 6) == 0;
  const OggCodec codec = vorbis ? OggCodec::Vorbis : OggCodec::Opus;
  const float tolerance = vorbis ? 0.0f : kOpusTolerance;
  const bool serialTakenUp = !vorbis && (file.copies > 1 || file.oneSerial);
  std::vector<int64_t> seeks;
  OggPlay reference;
  if (serialTakenUp) {
    reference = TakenUpReference(file, pieces, bytes, seeks);
  } else {
    seeks = SeeksInto(testing_support::PlayReference(codec, bytes, {}));
    reference = testing_support::PlayReference(codec, bytes, seeks);
  }

  const std::filesystem::path loose =
      folder.Write(std::string(file.name) + ".test", std::string(bytes.begin(), bytes.end()));
  std::string error;
  std::unique_ptr<FileStream> onDisk = FileStream::OpenOnDisk(loose, error);
  ASSERT_NE(onDisk, nullptr) << error;
  std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(onDisk), error);
  ExpectPlaysAs(reference, testing_support::PlayDecoder(decoder.get(), seeks), tolerance, true,
                "loose, on disk: " + error, serialTakenUp);
  decoder = OpenDecoder(FileStream::FromMemory(bytes), error);
  ExpectPlaysAs(reference, testing_support::PlayDecoder(decoder.get(), seeks), tolerance, true,
                "loose, in memory: " + error, serialTakenUp);
  SoundFile packed = testing::DecodedAsReadFile(bytes);
  decoder = OpenDecoder(packed, error, SoundLength::AsPlayed);
  // Opened to be played, a packed file is read no further than its first
  // pages: a file refused for a later link's damage is found out in the play.
  if (!reference.opened) return;
  const bool lengthKnown = decoder != nullptr && decoder->Info().lengthKnown;
  ExpectPlaysAs(reference, testing_support::PlayDecoder(decoder.get(), seeks), tolerance, lengthKnown,
                "packed, decoded as read, opened to be played: " + error, serialTakenUp);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, OggCorpus, ::testing::ValuesIn(kCorpus),
                         [](const auto& info) { return std::string(info.param.name); });

// A seek to any frame of a file's first pages, its packets on blocks of both
// sizes, lands where the reference's does, frame by frame (for some frames
// not where a straight play has them): among them are the seeks whose
// decoding, from the packet it would start at, reaches exactly the frame
// asked for, and those of the first page, decoded from the link's first
// packet. Seeks one after another, as a game's loop makes them.
TEST(OggVorbisSeeks, ToEveryFrameOfTheFirstPagesLandWhereTheReferenceLands) {
  static const testing_support::TempFolder folder;
  const CorpusFile files[] = {
      {"vorbis_long_block_first_small_pages", {Repaged(kStereo44, {.firstBlockLong = 1, .packetsPerPage = 3})}},
      {"vorbis_cut_from_longer_small_pages", {Repaged(kStereo44, {.dropFirstAudio = 7, .packetsPerPage = 3})}},
  };
  constexpr int64_t kFramesAfterSeek = 64;
  for (const CorpusFile& file : files) {
    SCOPED_TRACE(file.name);
    const std::vector<uint8_t> bytes = MakeCorpusFile(file, folder.path().string() + "/");
    ASSERT_FALSE(bytes.empty()) << "the encoders could not make " << file.name << " (sox, oggenc)";
    std::vector<int64_t> seeks(8000);
    std::iota(seeks.begin(), seeks.end(), 0);
    const OggPlay reference = testing_support::PlayReference(OggCodec::Vorbis, bytes, seeks, kFramesAfterSeek);
    ASSERT_GT(reference.frames, seeks.back());
    std::string error;
    std::unique_ptr<Decoder> decoder = OpenDecoder(FileStream::FromMemory(bytes), error);
    ExpectPlaysAs(reference, testing_support::PlayDecoder(decoder.get(), seeks, kFramesAfterSeek), 0.0f, true,
                  "loose, in memory: " + error);
  }
}

// A damaged file's granule positions at the largest a file can hold: the
// sound's length is clamped at the largest, never wraps (the links' lengths
// added up), and the file still plays every sample of its links (each as the
// reference plays it alone: the reference's own sums wrap), and seeks within
// them.
class OggGranuleBounds : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(OggGranuleBounds, ClampsTheLengthAndPlays) {
  static const testing_support::TempFolder folder;
  const CorpusFile& file = GetParam();
  const std::string dir = folder.path().string() + "/";
  const std::vector<uint8_t> bytes = MakeCorpusFile(file, dir);
  ASSERT_FALSE(bytes.empty()) << "the encoders could not make " << file.name << " (sox, oggenc)";
  std::vector<float> links;
  for (size_t i = 0; i < file.pieces.size(); ++i) {
    const OggPlay link = testing_support::PlayReference(OggCodec::Vorbis, MakePiece(file, i, dir), {});
    links.insert(links.end(), link.whole.begin(), link.whole.end());
  }
  std::string error;
  std::unique_ptr<Decoder> decoder = OpenDecoder(FileStream::FromMemory(bytes), error);
  ASSERT_NE(decoder, nullptr) << error;
  EXPECT_EQ(decoder->Info().frames, INT64_MAX);
  const OggPlay play = testing_support::PlayDecoder(decoder.get(), {});
  EXPECT_EQ(SamplesDiffer(links, play.whole, 0.0f), "");
  ASSERT_TRUE(decoder->Seek(1000));
  std::vector<float> after(2 * 500);
  ASSERT_EQ(decoder->Read(after.data(), 500), 500);
  EXPECT_TRUE(std::equal(after.begin(), after.end(), play.whole.begin() + 2 * 1000));
}

constexpr int64_t kLargestGranule = INT64_MAX;

// clang-format off
INSTANTIATE_TEST_SUITE_P(DamagedFiles, OggGranuleBounds, ::testing::Values(
    CorpusFile{"last_granule_largest", {Repaged(kStereo44, {.lastGranule = kLargestGranule})}},
    CorpusFile{"chained_each_last_granule_largest", {Repaged(kStereo44, {.lastGranule = kLargestGranule}),
                                                     Repaged(kMono22, {.lastGranule = kLargestGranule})}},
    CorpusFile{"chained_second_past_the_largest", {Repaged(kStereo44, {.lastGranule = kLargestGranule}), kMono22}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A Vorbis stream begun again under its serial with another identification
// header (another file's, of another rate and channels) is a new link, as
// it would be under a serial of its own: the reference library would go on
// decoding it with the first file's setup, which it cannot be heard through.
TEST(OggSerialRepeated, AVorbisStreamWithAnotherHeaderIsANewLink) {
  static const testing_support::TempFolder folder;
  const CorpusFile file{"vorbis_one_serial_two_headers", {kTagged, kMono22}};
  const std::string dir = folder.path().string() + "/";
  std::vector<uint8_t> bytes = MakePiece(file, 0, dir);
  const std::vector<uint8_t> second = MakePiece(file, 1, dir);
  ASSERT_FALSE(bytes.empty() || second.empty()) << "the encoders could not make it (sox, oggenc)";
  std::vector<float> expected = testing_support::PlayReference(OggCodec::Vorbis, bytes, {}).whole;
  const std::vector<float> secondAlone = testing_support::PlayReference(OggCodec::Vorbis, second, {}).whole;
  expected.insert(expected.end(), secondAlone.begin(), secondAlone.end());
  const std::vector<uint8_t> underFirstSerial = testing_support::WithSerial(second, 1000);
  bytes.insert(bytes.end(), underFirstSerial.begin(), underFirstSerial.end());
  std::string error;
  auto loose = OpenDecoder(FileStream::FromMemory(bytes), error);
  auto packed = OpenDecoder(testing::DecodedAsReadFile(bytes), error, SoundLength::AsPlayed);
  ASSERT_TRUE(loose && packed) << error;
  EXPECT_EQ(loose->Info().frames, static_cast<int64_t>(expected.size() / 2));
  EXPECT_EQ(SamplesDiffer(expected, testing_support::PlayDecoder(loose.get(), {}).whole, 0.0f), "") << "loose";
  EXPECT_EQ(SamplesDiffer(expected, testing_support::PlayDecoder(packed.get(), {}).whole, 0.0f), "") << "packed";
}

// A Vorbis file whose audio all lies on the page its headers end on cannot
// be played from its start: joined to itself, it is refused all the same,
// loose and packed alike (its copy's audio lies on its copy's headers' page).
TEST(OggSerialRepeated, AFileWhoseStartCannotBeReadJoinedToItselfIsRefusedAlike) {
  static const testing_support::TempFolder folder;
  const CorpusFile file{"vorbis_all_audio_on_header_page_twice",
                        {Repaged({1, 8000, 0.01, "oggenc -Q -q 2"}, {.audioOnHeaderPage = 1000})}, Shape::Whole, 2};
  const std::vector<uint8_t> bytes = MakeCorpusFile(file, folder.path().string() + "/");
  ASSERT_FALSE(bytes.empty()) << "the encoders could not make it (sox, oggenc)";
  std::string error;
  EXPECT_FALSE(OpenDecoder(FileStream::FromMemory(bytes), error)) << "loose";
  EXPECT_NE(error.find("start cannot be read"), std::string::npos) << error;
  EXPECT_FALSE(OpenDecoder(testing::DecodedAsReadFile(bytes), error, SoundLength::AsPlayed)) << "packed";
}

}  // namespace
}  // namespace platform
