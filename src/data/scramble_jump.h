#pragma once
// Jumps along the scramble's key stream. The stream's step is linear over
// the bits of its state, so the step is a 32 x 32 matrix of bits (column b:
// the step applied to a state holding bit b alone), and the state n steps
// ahead is the n-th power of that matrix applied to the state: a stream
// can be cut into pieces whose start states are known at once.
#include <array>
#include <cstddef>
#include <cstdint>

class StepJump {
 public:
  // The jump over `steps` steps of the stream.
  static StepJump Over(size_t steps);
  // The state `steps` steps after `state`.
  uint32_t Apply(uint32_t state) const {
    uint32_t moved = 0;
    for (size_t bit = 0; bit < columns_.size(); ++bit) moved ^= columns_[bit] & (0u - ((state >> bit) & 1u));
    return moved;
  }

 private:
  static StepJump Identity();
  static StepJump OneStep();
  // This jump followed by `next`.
  StepJump Then(const StepJump& next) const;

  std::array<uint32_t, 32> columns_{};
};
