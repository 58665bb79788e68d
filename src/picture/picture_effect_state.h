/*
 * Plain data for one picture's running effects, with no behaviour beyond comparison. ApplyEffect
 * writes it when an operation starts; eased values are kept as a target, an origin, a total and
 * the frames left, from which the present value is worked out. Colours are packed into one word,
 * and 100 is the neutral zoom percentage.
 */
#pragma once
// The state of a picture's effects (the effect command's operations),
// stepped once a frame by the update. Default-made, it is no effect at all.
#include <cstdint>

struct PictureEffectState {
  int32_t fx0Value = 0, fx0Total = 0, fx0Left = 0;
  int32_t fx17Value = 0, fx17Total = 0, fx17Left = 0;
  int32_t fx1Target = 0x646464, fx1Origin = 0x646464, fx1Total = 0, fx1Left = 0;
  int32_t fx2TargetA = 0, fx2OriginA = 0, fx2TargetB = 0, fx2OriginB = 0, fx2Total = 0, fx2Left = 0;
  int32_t fx3ParamA = 0, fx3ParamB = 0, fx3State = 0, fx3Period = 0, fx3Counter = 0;
  int32_t fx4TargetA = 0, fx4OriginA = 0, fx4TargetB = 0, fx4OriginB = 0, fx4TargetC = 100, fx4OriginC = 100,
          fx4Total = 0, fx4Left = 0;
  int32_t fx5Value = 0, fx5Period = 0, fx5Phase = 0, fx5Mode = 0;
  int32_t fx7ParamA = 0, fx7ParamB = 0, fx7Counter = 0, fx7Period = 0, fx7ParamC = 0;
  int32_t fx8From = 0, fx8To = 0, fx8Counter = 0, fx8Period = 0, fx8Mode = 0, fx8Current = 0;
  int32_t fx11TargetA = 0, fx11OriginA = 0, fx11TargetB = 0, fx11OriginB = 0, fx11Total = 0, fx11Left = 0;
  int32_t fx12TargetA = 100, fx12OriginA = 100, fx12TargetB = 100, fx12OriginB = 100, fx12Total = 0, fx12Left = 0;
  int32_t fx13Target = 0, fx13Origin = 0, fx13Total = 0, fx13Left = 0;
  int32_t fx14Target = 0, fx14Origin = 0, fx14Total = 0, fx14Left = 0;
  bool fx12Active = false, fx13Active = false, fx11Active = false;

  // Compares field by field, so equality with a default-made state means every field still has its
  // resting value.
  bool operator==(const PictureEffectState&) const = default;
};
