/*
 * Builds jumps by repeated squaring: each set bit of the step count adds one power of the one-step
 * matrix, so 13 steps (binary 1101) combine the jumps over 1, 4 and 8.
 */
#include "data/scramble_jump.h"

#include "data/scramble_stream.h"

StepJump StepJump::Over(size_t steps) {
  StepJump result = Identity();
  StepJump power = OneStep();
  for (; steps > 0; steps >>= 1) {
    if (steps & 1) result = result.Then(power);
    power = power.Then(power);
  }
  return result;
}

StepJump StepJump::Identity() {
  StepJump jump;
  for (size_t bit = 0; bit < jump.columns_.size(); ++bit) jump.columns_[bit] = 1u << bit;
  return jump;
}

StepJump StepJump::OneStep() {
  StepJump jump;
  for (size_t bit = 0; bit < jump.columns_.size(); ++bit) jump.columns_[bit] = ScrambleStream::Advance(1u << bit);
  return jump;
}

StepJump StepJump::Then(const StepJump& next) const {
  StepJump both;
  // Column b of the product is this jump's column b moved on by `next`.
  for (size_t bit = 0; bit < columns_.size(); ++bit) both.columns_[bit] = next.Apply(columns_[bit]);
  return both;
}
