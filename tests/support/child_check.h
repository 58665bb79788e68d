#pragma once
// Checks run in a child process, for what a test cannot do to its own
// process and undo: give up the superuser's power over permissions (CI runs
// the tests as the superuser, whom a file's permissions do not bind), or
// see the system in a mount namespace of its own.
#include <functional>
#include <string>

namespace testing_support {

// Runs `check` in a forked child process and returns what it returned:
// empty when all it checked held, else what did not. A child that ends
// otherwise (on a signal, or without a word) gives a text that says so.
std::string CheckInChild(const std::function<std::string()>& check);

// In such a child: gives up for good the power to write past a file's
// permissions, which the superuser holds, so that a file or folder it may
// not write binds it as it binds every other user. It keeps its user (the
// owner of what the test made) and its power to read and look into every
// folder, so it reaches the test's files wherever they lie (a temporary
// folder inside the superuser's own, which no other user may enter). A
// process without that power changes nothing. False when that fails.
bool GiveUpWritingPastPermissions();

}  // namespace testing_support
