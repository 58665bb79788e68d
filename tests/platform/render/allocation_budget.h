#pragma once
// A bound on what the C allocator gives, for tests of work done by libraries
// that do not check what they ask for: while armed, requests are given only
// as long as what was given since, less what was freed, stays within the
// budget; the others get nothing, as in a process that has run out of
// memory. The program's own allocator is replaced for that (this test
// program's alone), so it cannot be had under the sanitizers, whose
// allocators stand in their place.
#include <cstddef>

namespace render_testing {

bool AllocationBudgetAvailable();
void ArmAllocationBudget(size_t bytes);
void DisarmAllocationBudget();

// Armed for the life of the object.
class AllocationBudget {
 public:
  explicit AllocationBudget(size_t bytes) { ArmAllocationBudget(bytes); }
  ~AllocationBudget() { DisarmAllocationBudget(); }
  AllocationBudget(const AllocationBudget&) = delete;
  AllocationBudget& operator=(const AllocationBudget&) = delete;
};

}  // namespace render_testing
