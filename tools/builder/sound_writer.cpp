/*
 * Turns tone and noise settings into sample vectors, and sample vectors into the bytes of a sound
 * file. Each synthesis function returns a fresh vector, which a caller can layer with MixInto
 * before handing it to a writer. The files are built in memory: the WAV path puts a fixed header
 * before rounded samples, while the Ogg path drives libvorbis for packets and libogg for pages. No
 * state is kept between calls.
 */
#include "builder/sound_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Lowest byte first, as WAV fields need: 0x1234 in 2 bytes goes out as 34 12. Bits above the given
// width are dropped.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<float> SynthTone(const ToneSpec& tone, int rate) {
  const auto frames = static_cast<size_t>(tone.seconds * rate);
  // At least 1, so the divisions below are never by zero. At 44100 Hz the default 0.005 s gives
  // 220 samples.
  const auto attack = std::max<size_t>(1, static_cast<size_t>(tone.attackSeconds * rate));
  const auto release = std::max<size_t>(1, static_cast<size_t>(tone.releaseSeconds * rate));
  std::vector<float> samples(frames);
  for (size_t i = 0; i < frames; ++i) {
    double gain = tone.amplitude;
    if (i < attack) gain *= static_cast<double>(i) / attack;
    // Counted from the end, so the last sample keeps 1/release of the amplitude instead of
    // reaching 0. Where a short tone makes attack and release overlap, both factors apply.
    if (frames - i < release) gain *= static_cast<double>(frames - i) / release;
    samples[i] = static_cast<float>(gain * std::sin(2.0 * std::numbers::pi * tone.hz * static_cast<double>(i) / rate));
  }
  return samples;
}

std::vector<float> SynthSteps(const std::vector<ToneSpec>& steps, int rate) {
  std::vector<float> samples;
  for (const ToneSpec& step : steps) {
    const std::vector<float> tone = SynthTone(step, rate);
    samples.insert(samples.end(), tone.begin(), tone.end());
  }
  return samples;
}

std::vector<float> SynthNoise(double seconds, double amplitude, double cutoffHz, uint32_t seed, int rate) {
  const auto frames = static_cast<size_t>(seconds * rate);
  // The share of the gap to the new input that the filter closes per sample: 1000 Hz at 44100 Hz
  // gives about 0.133. A higher cutoff brings it nearer to 1, which lets more of the noise
  // through.
  const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / rate);
  std::vector<float> samples(frames);
  double state = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so a given seed yields the same noise each time. Read
    // as signed and divided by 2^31, the value falls in -1 up to just below 1.
    seed = seed * 1664525u + 1013904223u;
    const double white = static_cast<double>(static_cast<int32_t>(seed)) / 2147483648.0;
    state += alpha * (white - state);
    samples[i] = static_cast<float>(std::clamp(state * amplitude * 3.0, -1.0, 1.0));
  }
  return samples;
}

// Sums are not limited here and may leave -1..1; WriteWav16 clamps them when it writes.
void MixInto(std::vector<float>& target, const std::vector<float>& source, size_t at) {
  if (target.size() < at + source.size()) target.resize(at + source.size(), 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[at + i] += source[i];
}

std::vector<uint8_t> WriteWav16Header(uint32_t frames, int channels, int rate) {
  const auto frameBytes = static_cast<uint32_t>(2 * channels);
  std::vector<uint8_t> out;
  PutText(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data. For 100
  // stereo frames, frameBytes is 4, the data 400 and this field 436.
  PutLE(out, 36 + frames * frameBytes, 4);
  PutText(out, "WAVEfmt ");
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, static_cast<uint32_t>(channels), 2);
  PutLE(out, static_cast<uint32_t>(rate), 4);
  PutLE(out, static_cast<uint32_t>(rate) * frameBytes, 4);
  PutLE(out, frameBytes, 2);
  PutLE(out, 16, 2);
  PutText(out, "data");
  PutLE(out, frames * frameBytes, 4);
  return out;
}

std::vector<uint8_t> WriteWav16(const std::vector<float>& samples, int rate) {
  std::vector<uint8_t> out = WriteWav16Header(static_cast<uint32_t>(samples.size()), 1, rate);
  for (float sample : samples) {
    // Clamping comes first because a louder sample would not fit 16 bits. Scaling by 32767 keeps
    // both signs symmetric: -1 becomes -32767, and 0.5 becomes 16384.
    const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutLE(out, static_cast<uint16_t>(value), 2);
  }
  return out;
}

std::vector<uint8_t> WriteOggVorbis(const std::vector<float>& samples, int rate, const OggLoop& loop,
                                    const OggLayout& layout) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  // On refusal only `info` has been set up, so it alone is cleared and the still empty `out` is
  // returned.
  if (vorbis_encode_init_vbr(&info, layout.channels, rate, 0.4f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  if (loop.start != 0 || loop.length != 0) {
    vorbis_comment_add_tag(&comment, "LOOPSTART", std::to_string(loop.start).c_str());
    vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(loop.length).c_str());
  }
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, static_cast<int>(layout.serial));
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing forces the three header packets out now, so that the audio starts on a page of its
  // own, as Ogg Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  constexpr size_t kChunk = 4096;
  for (size_t at = 0;; at += kChunk) {
    // One extra pass with a count of 0 ends the stream: 5000 samples go in as 4096, 904 and then
    // 0. Empty input goes straight to that last pass.
    const size_t count = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
    if (count == 0) {
      // Writing 0 samples tells libvorbis that the input is over, so the loop below can drain the
      // remaining blocks and mark the last packet.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (int channel = 0; channel < layout.channels; ++channel)
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                  samples.begin() + static_cast<std::ptrdiff_t>(at + count), buffer[channel]);
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      // With a null packet given to vorbis_analysis, the coded data comes out through the bitrate
      // calls instead. One block need not yield exactly one packet, hence the inner loop.
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  // Torn down in reverse order of setup, since the block refers to the dsp state and that refers
  // to `info`.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
