#pragma once
// Checks run in a child process, for what a test cannot do to its own
// process and undo: give up the superuser's privileges (CI runs the tests
// as the superuser, whom a file's permissions do not bind), or see the
// system in a mount namespace of its own.
#include <sys/types.h>

#include <functional>
#include <string>

namespace testing_support {

// The user and group a child takes when it gives up the superuser's
// privileges.
inline constexpr uid_t kNobody = 65534;

// Runs `check` in a forked child process and returns what it returned:
// empty when all it checked held, else what did not. A child that ends
// otherwise (on a signal, or without a word) gives a text that says so.
std::string CheckInChild(const std::function<std::string()>& check);

// In such a child: when the process is the superuser, takes the user and
// group kNobody for good, with no other groups, so that permissions bind it
// (and sees its own /proc entries, as an ordinary user's process does);
// else changes nothing. False when that fails.
bool GiveUpSuperuser();

// The files and folders a child that gives up the superuser must change:
// given to kNobody when the process is the superuser (the test's own
// otherwise). False when that fails.
bool HandToChild(const std::string& path);

}  // namespace testing_support
