/*
 * Clamps a volume to a fraction of full scale, shapes that into a gain, and derives decibels from
 * the gain.
 */
#include "platform/sound/volume_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

float LevelToGain(double level, VolumeCurve curve) {
  if (!(level > 0.0)) return 0.0f;  // NaN too
  const double v = std::min(level, 1.0);
  // Half level gives 0.25 squared, about -12 dB, against 0.5 unsquared.
  return static_cast<float>(curve == VolumeCurve::Loudness ? v * v : v);
}

// Dividing by the integer 255 would turn 1..254 into silence.
float VolumeToGain(int volume, VolumeCurve curve) { return LevelToGain(std::clamp(volume, 0, 255) / 255.0, curve); }

double VolumeToDecibels(int volume, VolumeCurve curve) {
  const float gain = VolumeToGain(volume, curve);
  if (gain <= 0.0f) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(static_cast<double>(gain));
}

}  // namespace platform
