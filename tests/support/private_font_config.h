#pragma once
// Fontconfig, when it cannot read a font folder's fonts for want of memory,
// writes that folder's cache with no font in it into the first cache folder
// it may write to: the machine's (as root) or the user's, and every later
// run draws its text in another face. Work run under a limit on the address
// space therefore runs with a font configuration of its own: the system's,
// with a cache folder of this test program's own (filled first, with no
// limit), removed when the program ends.
namespace testing_support {

// From now on, in this process and the processes it starts, fontconfig reads
// and writes only this program's cache folder. A configuration of its own
// that a script (or the process that started this one) already gave is
// kept. False when none could be made.
bool UsePrivateFontConfig();

}  // namespace testing_support
