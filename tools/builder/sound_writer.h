#pragma once
// Sound files for built games, made in code: tones with envelopes, steps of
// tones, filtered noise; written as 16-bit WAV or as Ogg Vorbis with
// LOOPSTART / LOOPLENGTH comments. Samples are mono floats in -1..1.
#include <cstdint>
#include <string>
#include <vector>

struct ToneSpec {
  double hz = 440.0;
  double seconds = 1.0;
  double amplitude = 0.5;
  double attackSeconds = 0.005;   // linear rise at the start
  double releaseSeconds = 0.005;  // linear fall at the end
};

// A sine tone shaped by its envelope.
std::vector<float> SynthTone(const ToneSpec& tone, int rate);
// Tones one after the other.
std::vector<float> SynthSteps(const std::vector<ToneSpec>& steps, int rate);
// White noise through a one-pole low-pass filter (`cutoffHz`), from a seed.
std::vector<float> SynthNoise(double seconds, double amplitude, double cutoffHz, uint32_t seed, int rate);
// Adds `source` into `target` from frame `at` on, growing it when needed.
void MixInto(std::vector<float>& target, const std::vector<float>& source, size_t at);

std::vector<uint8_t> WriteWav16(const std::vector<float>& samples, int rate);
// The 44 bytes before the samples of a 16-bit WAV of `frames` frames of
// `channels` channels: the file lengthened past them by the samples' bytes,
// left unwritten (zeros), is that much silence.
std::vector<uint8_t> WriteWav16Header(uint32_t frames, int channels, int rate);

struct OggLoop {
  int64_t start = 0;   // frames; 0 with length 0: no tags
  int64_t length = 0;
};

// How an Ogg Vorbis stream is laid out: every one of its channels holds the
// samples, and its pages carry `serial` (links of a chained file each have
// their own).
struct OggLayout {
  int channels = 1;
  uint32_t serial = 1;
};

// Ogg Vorbis of quality 0.4; empty when the encoder refuses the rate or the
// channels.
std::vector<uint8_t> WriteOggVorbis(const std::vector<float>& samples, int rate, const OggLoop& loop = {},
                                    const OggLayout& layout = {});
