/*
 * Moves the input enable bytes between the live input and the save record, with both directions
 * walking SAVED_ORDER so that a load puts each byte back where the save took it from.
 */
#include "state/saved_input_locks.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <tuple>

namespace {

// The order of the pairs in the saved record, which is not the order of
// the enable arrays (up, down, left, right).
constexpr InputEnableIndex SAVED_ORDER[] = {ENABLE_BUTTON1, ENABLE_BUTTON2, ENABLE_BUTTON3, ENABLE_DOWN,
                                            ENABLE_LEFT,    ENABLE_RIGHT,   ENABLE_UP};
// Seven entries of two bytes must fill the 14 switches exactly; a changed table then fails to
// compile instead of indexing past the array.
static_assert(std::size(SAVED_ORDER) * 2 == std::tuple_size_v<decltype(SavedInputLocks::switches)>);

}  // namespace

void CopyInputLocksToSave(const Vizu_Input& input, SavedInputLocks& locks) {
  for (size_t k = 0; k < std::size(SAVED_ORDER); ++k) {
    const auto index = static_cast<size_t>(SAVED_ORDER[k]);
    // Pair k takes slots 2k and 2k+1: ENABLE_DOWN at k = 3 fills 6 and 7.
    locks.switches[2 * k] = input.basicEnabled[index];
    locks.switches[2 * k + 1] = input.playerEnabled[index];
  }
  locks.keys = input.keyEnabled;
  locks.devices[0] = input.mouseEnabled;
  locks.devices[1] = input.padEnabled;
}

void CopyInputLocksFromSave(const SavedInputLocks& locks, Vizu_Input& input) {
  for (size_t k = 0; k < std::size(SAVED_ORDER); ++k) {
    const auto index = static_cast<size_t>(SAVED_ORDER[k]);
    input.basicEnabled[index] = locks.switches[2 * k];
    input.playerEnabled[index] = locks.switches[2 * k + 1];
  }
  input.keyEnabled = locks.keys;
  input.mouseEnabled = locks.devices[0];
  input.padEnabled = locks.devices[1];
}
