#pragma once
// The kit's volume scale 0..255 as an amplitude factor.
//
// Loudness: 40·log10(v/255) dB, that is (v/255)², so equal steps of the scale
// sound like roughly equal steps of loudness and 255 is unity.
// Legacy: the amplitude straight from the scale, v/255, which older games
// were balanced against; the shell picks it for their data.
// Values above 255 count as 255 and below 0 as 0; 0 is silence on both.
namespace platform {

enum class VolumeCurve { Loudness, Legacy };

float VolumeToGain(int volume, VolumeCurve curve);
// The same curve for a level given as a fraction of full scale (0..1, where
// 1 is 255), for volumes kept on other scales, such as a movie's 0..10000.
float LevelToGain(double level, VolumeCurve curve);
// The same in decibels (-inf for 0), for reports and tests.
double VolumeToDecibels(int volume, VolumeCurve curve);

}  // namespace platform
