/*
 * Checks the gain and decibels that a volume from 0 to 255 gives under each of the two curves, at
 * the ends, outside the range and between.
 */
#include "platform/sound/volume_curve.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(VolumeCurve, BothCurvesRiseStrictlyFromSilenceToUnity) {
  for (VolumeCurve curve : {VolumeCurve::Loudness, VolumeCurve::Legacy}) {
    EXPECT_EQ(VolumeToGain(0, curve), 0.0f);
    EXPECT_EQ(VolumeToGain(255, curve), 1.0f);
    for (int v = 1; v <= 255; ++v) ASSERT_GT(VolumeToGain(v, curve), VolumeToGain(v - 1, curve)) << v;
  }
}

TEST(VolumeCurve, OutOfRangeValuesAreClamped) {
  EXPECT_EQ(VolumeToGain(300, VolumeCurve::Loudness), 1.0f);
  EXPECT_EQ(VolumeToGain(-5, VolumeCurve::Loudness), 0.0f);
}

TEST(VolumeCurve, HalfTheScaleIsAboutTwelveDecibelsDown) {
  // 20 * log10(125 / 255) is about -6.2, a gain in proportion to the volume; -12.4 is twice that,
  // as from the ratio squared.
  EXPECT_NEAR(VolumeToDecibels(125, VolumeCurve::Loudness), -12.4, 0.1);
  EXPECT_NEAR(VolumeToDecibels(125, VolumeCurve::Legacy), -6.2, 0.1);
}

TEST(VolumeCurve, AnOldGamesFullVolumeIsQuieterThanANewGamesFullVolume) {
  // Old data sends its 100 percent as 100 and chooses the legacy curve; new
  // data sends 250.
  EXPECT_LT(VolumeToGain(100, VolumeCurve::Legacy), VolumeToGain(250, VolumeCurve::Loudness));
}

}  // namespace
}  // namespace platform
