#pragma once
// A row drawn through a rule image, as screen transitions draw: the rule
// pixel under each source pixel gives its weight (rule_weights.h), and the
// weighted source is blended into the target, all in one pass.
#include <cstdint>

#include "platform/render/blend_kernels.h"
#include "platform/render/rule_weights.h"

namespace platform {

// Blends n source pixels, each first scaled by weights.Of(rule[i]) / 255
// (all four channels, rounded as the blends round; alpha forced to 255
// before that when `forceOpaque`), into n destination pixels.
// `params.opaqueSource` is not read: the weighted alpha counts.
void BlendRuleRow(const BlendParams& params, uint32_t* dst, const uint32_t* src, const uint32_t* rule,
                  const RuleWeights& weights, int n, bool forceOpaque, BlendKernelLevel level = BlendKernelLevel::Best);

}  // namespace platform
