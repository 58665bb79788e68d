/*
 * Runs the process helpers against real programs: small shell scripts and a restart helper are
 * started, and what they did is read back from files, exit statuses, /proc and failure callbacks.
 * The kept arguments, the desktop opener and the environment belong to the whole process, so tests
 * that change them must put them back or they leak into later tests. An opener has to be set
 * before the call that uses it, and its work goes on after that call returns, so results are
 * polled for with a time limit. Scripts that report through a file write it under another name and
 * rename it, so that its existence means it is complete.
 */
#include "platform/system/process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/system/error_output_drain.h"
#include "temp_folder.h"

// POSIX leaves it to the program to declare this; it is handed to posix_spawn so that the child
// gets this process's environment.
extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

// Splits text made of NUL-terminated fields.
std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  // Empty fields are kept: "a", NUL, NUL, "b", NUL gives "a", "" and "b". Afterwards start is just
  // past the last NUL, which is the end of the text only if the last field was terminated too.
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    fields.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last field";
  return fields;
}

// Waits (up to a generous limit, for a loaded machine) until `done` holds.
template <typename Condition>
bool WaitUntil(Condition done) {
  // The steady clock is used because a change of the system time must not shorten or stretch the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The condition is tested before the deadline, so one that already holds returns at once. It is
  // called again and again, so a condition that needs a lock must take and release it inside each
  // call, or the thread it waits for could never get in.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Processes whose parent is this one, zombies included.
std::vector<pid_t> ChildrenOfThisProcess() {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit entries of /proc are processes; the others, such as "meminfo", are
    // skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and this read. The text is then empty, no parenthesis
    // is found, and the entry is skipped.
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    // Reading starts after the last parenthesis: "42 (a) b) S 7 ..." leaves "S 7 ...", so the
    // state is S and the parent is 7.
    std::istringstream rest(stat.substr(nameEnd + 1));
    char state = 0;
    long parent = 0;
    if (rest >> state >> parent && parent == getpid()) children.push_back(std::stoi(name));
  }
  return children;
}

// ---- Kept arguments ------------------------------------------------------

class ProgramArgumentsTest : public testing::Test {
 protected:
  // The arguments are kept for the whole process, so each test clears them for the next.
  void TearDown() override { ForgetProgramArguments(); }
};

TEST_F(ProgramArgumentsTest, KeepsEveryArgumentAsGiven) {
  // Laid out as main receives it, with a null pointer after the last argument. The empty string in
  // the middle is an argument like the others and must not be taken for the end.
  const char* argv[] = {"/opt/game/vizu", "Test_Of_Main", "", "-f", "My Game", nullptr};
  RememberProgramArguments(5, argv);
  EXPECT_EQ(ProgramArguments(), (std::vector<std::string>{"/opt/game/vizu", "Test_Of_Main", "", "-f", "My Game"}));
}

TEST_F(ProgramArgumentsTest, SecondCallReplacesAndForgetEmpties) {
  const char* first[] = {"vizu", "one", nullptr};
  const char* second[] = {"vizu", nullptr};
  RememberProgramArguments(2, first);
  // The second list is shorter on purpose: if it were written over the first without clearing,
  // "one" would remain.
  RememberProgramArguments(1, second);
  EXPECT_EQ(ProgramArguments(), std::vector<std::string>{"vizu"});
  ForgetProgramArguments();
  EXPECT_TRUE(ProgramArguments().empty());
}

TEST_F(ProgramArgumentsTest, BadCountsStopSafely) {
  const char* argv[] = {"vizu", "a", nullptr};
  RememberProgramArguments(10, argv);  // stops at the terminating null
  EXPECT_EQ(ProgramArguments(), (std::vector<std::string>{"vizu", "a"}));
  // The list still holds two arguments here, so finding it empty shows that a negative count
  // clears it rather than being ignored.
  RememberProgramArguments(-1, argv);
  EXPECT_TRUE(ProgramArguments().empty());
  RememberProgramArguments(3, nullptr);
  EXPECT_TRUE(ProgramArguments().empty());
}

// ---- Restart -------------------------------------------------------------

// Runs a program with the given argv and waits for it; its exit code, or -1.
int RunAndWait(const std::vector<std::string>& arguments) {
  // These pointers borrow the strings' own storage, which outlives the spawn. The cast is there
  // because posix_spawn takes pointers to non-const characters.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // The program is taken as a path, with no search on PATH. posix_spawn returns its error number
  // directly, so any non-zero result means that no child was started.
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // Waiting also reaps the child, so it can't turn up later in a test that expects this process to
  // have no children.
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RestartProgram, StartsTheSameProgramAgainInPlaceWithItsArguments) {
  testing_support::TempFolder folder;
  const std::string helper = VIZU_RESTART_HELPER;
  const std::string state = (folder.path() / "state").string();
  // Arguments that a shell would split, expand or run. They must come through the restart byte for
  // byte; if a shell took part, the command substitution would create "pwned".
  const std::vector<std::string> arguments{helper,         state, "plain",      "with space", "quote\"'s",
                                           "semi;colon",  "$(touch " + (folder.path() / "pwned").string() + ")",
                                           "",             "new\nline", "\xE6\x97\xA5\xE6\x9C\xAC"};

  ASSERT_EQ(RunAndWait(arguments), 0);

  // The fields end in NUL because one of the arguments holds a newline, so lines could not
  // separate them.
  const std::vector<std::string> fields = SplitAtNul(folder.Read("state.result"));
  // The folder is compared in canonical form, with symbolic links resolved, and ends in a slash.
  std::vector<std::string> expected{"same-process=yes", "descriptor-passed-on=no",
                                    "folder=" + fs::canonical(helper).parent_path().string() + "/"};
  for (const std::string& argument : arguments) expected.push_back("argument=" + argument);
  EXPECT_EQ(fields, expected);
  EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
}

struct ReplaceFailureCase {
  const char* name;
  const char* program;  // relative to a temporary folder
  const char* reason;
};
// CTest lists the case by its name.
void PrintTo(const ReplaceFailureCase& c, std::ostream* out) { *out << c.name; }

// On success the call would never return, as the test program itself would be replaced. Only
// failures can be checked from inside this process; success is checked above through a separate
// helper.
class ReplaceProcessFailure : public testing::TestWithParam<ReplaceFailureCase> {};

TEST_P(ReplaceProcessFailure, ReturnsFalseWithTheReason) {
  testing_support::TempFolder folder;
  folder.Write("not-executable", "#!/bin/sh\nexit 0\n");
  const std::string program = (folder.path() / GetParam().program).string();
  std::string whyNot;
  EXPECT_FALSE(ReplaceProcess(program, {"x"}, &whyNot));
  EXPECT_NE(whyNot.find(program), std::string::npos) << whyNot;
  EXPECT_NE(whyNot.find(GetParam().reason), std::string::npos) << whyNot;
}

// "." makes the program path the temporary folder itself, and the system refuses to execute a
// folder with "Permission denied". The reasons are pieces of the system's English error texts.
INSTANTIATE_TEST_SUITE_P(Programs, ReplaceProcessFailure,
                         testing::Values(ReplaceFailureCase{"Missing", "no-such-program", "No such file"},
                                         ReplaceFailureCase{"NotExecutable", "not-executable", "denied"},
                                         ReplaceFailureCase{"Folder", ".", "denied"}),
                         [](const testing::TestParamInfo<ReplaceFailureCase>& info) {
                           // googletest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           return std::string(info.param.name);
                         });

// ---- Program folder ------------------------------------------------------

TEST(ProgramFolder, IsTheFolderOfThisTestProgram) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The trailing slash lets a file name be appended directly. This ties the test to the program's
  // own file name, platform_tests.
  EXPECT_TRUE(fs::is_regular_file(folder + "platform_tests")) << folder;
}

// ---- Open with the desktop's program -------------------------------------

// Replaces the desktop opener with a script that writes its arguments,
// NUL-terminated, to "arguments" in a temporary folder.
class OpenWithDesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    // "$@" keeps the arguments apart and printf repeats its format for each one, so two arguments
    // give two terminated fields. The rename at the end makes the output appear whole, which is
    // why waiting for it to exist is enough.
    const std::string out = (folder_.path() / "arguments").string();
    const fs::path script = folder_.Write("opener", "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + out +
                                                        ".part' && mv '" + out + ".part' '" + out + "'\n");
    // Without execute permission the script could not be started as the opener.
    fs::permissions(script, fs::perms::owner_all);
    SetDesktopOpener(script.string());
  }
  // Runs before folder_ is destroyed, so the opener never names a script that has been deleted.
  void TearDown() override { ResetDesktopOpener(); }

  // The arguments the opener received, once it has written them.
  std::vector<std::string> ReceivedArguments() {
    const fs::path written = folder_.path() / "arguments";
    // The opener runs on its own after OpenWithDesktop returns. If it never writes, the failure is
    // recorded here and the empty list keeps the caller from reading a file that isn't there.
    if (!WaitUntil([&] { return fs::exists(written); })) {
      ADD_FAILURE() << "the opener did not run";
      return {};
    }
    return SplitAtNul(folder_.Read("arguments"));
  }

  testing_support::TempFolder folder_;
};

// One path to open and the argument expected for it. The two differ only where the path could be
// read as an option.
struct OpenCase {
  const char* name;
  std::string path;      // "@" stands for the temporary folder
  std::string received;  // what the opener must get, "@" likewise
};
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

std::string WithFolder(std::string text, const fs::path& folder) {
  // The search starts from the front again after each replacement, so the folder's own path must
  // hold no "@", or the loop would not end. Both marks in "@/a.txt; touch @/pwned" are replaced.
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder.string());
  return text;
}

// The parameter comes in through WithParamInterface, since TestWithParam would bring a second
// testing::Test base beside the one from the fixture.
class OpenWithDesktopPath : public OpenWithDesktopTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenWithDesktopPath, ReachesTheOpenerAsOneUnchangedArgument) {
  const std::string path = WithFolder(GetParam().path, folder_.path());
  std::string whyNot;
  ASSERT_TRUE(OpenWithDesktop(path, &whyNot)) << whyNot;
  // The file named need not exist, as the script only records what it was given. Comparing the
  // whole list also catches a path split into several arguments.
  EXPECT_EQ(ReceivedArguments(), std::vector<std::string>{WithFolder(GetParam().received, folder_.path())});
  EXPECT_FALSE(fs::exists(folder_.path() / "pwned"));
}

// Several cases would create "pwned" if a shell ever read the path. A relative path stays as it
// is, but one that starts with a dash gets "./" in front, so that the opener takes it for a file.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenWithDesktopPath,
    testing::Values(OpenCase{"Plain", "@/DebugLog.txt", "@/DebugLog.txt"},
                    OpenCase{"Spaces", "@/my game/Debug Log.txt", "@/my game/Debug Log.txt"},
                    OpenCase{"Quotes", "@/it's \"quoted\".txt", "@/it's \"quoted\".txt"},
                    OpenCase{"Semicolon", "@/a.txt; touch @/pwned", "@/a.txt; touch @/pwned"},
                    OpenCase{"CommandSubstitution", "@/$(touch @/pwned).txt", "@/$(touch @/pwned).txt"},
                    OpenCase{"Backticks", "@/`touch @/pwned`.txt", "@/`touch @/pwned`.txt"},
                    OpenCase{"GlobAndVariable", "@/*$HOME?.txt", "@/*$HOME?.txt"},
                    OpenCase{"Newline", "@/two\nlines.txt", "@/two\nlines.txt"},
                    OpenCase{"NonAscii", "@/\xE6\x97\xA5\xE6\x9C\xAC.txt", "@/\xE6\x97\xA5\xE6\x9C\xAC.txt"},
                    OpenCase{"Relative", "DebugLog.txt", "DebugLog.txt"},
                    OpenCase{"LeadingDashIsNotAnOption", "--version", "./--version"}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(OpenWithDesktopTest, LeavesNoZombieBehind) {
  ASSERT_TRUE(OpenWithDesktop("/tmp/some file.txt"));
  // Waiting for the output first makes sure that the opener really ran; the space in the path must
  // still give one argument.
  ASSERT_EQ(ReceivedArguments().size(), 1u);
  // Zombies count as children here, so the list becomes empty only when the ended opener has been
  // waited for. That happens in the background, hence the polling.
  EXPECT_TRUE(WaitUntil([] { return ChildrenOfThisProcess().empty(); }))
      << "the ended opener was not reaped";
}

// A setting the program makes for itself alone (the graphics driver's
// shader cache) holds in this process and is not passed to the programs it
// starts; one the user gave is kept as given and passed on.
TEST_F(OpenWithDesktopTest, ASettingForThisProcessAloneIsNotPassedOn) {
  ::setenv("VIZU_TEST_GIVEN_SETTING", "given", 1);
  // This name is already set, so the call must leave its value alone, while the next name is new
  // and takes "own".
  SetEnvironmentForThisProcess("VIZU_TEST_GIVEN_SETTING", "own");
  SetEnvironmentForThisProcess("VIZU_TEST_OWN_SETTING", "own");
  EXPECT_STREQ(std::getenv("VIZU_TEST_OWN_SETTING"), "own");
  EXPECT_STREQ(std::getenv("VIZU_TEST_GIVEN_SETTING"), "given");
  const std::string out = (folder_.path() / "environment").string();
  const fs::path script =
      folder_.Write("environment-opener", "#!/bin/sh\nenv > '" + out + ".part' && mv '" + out + ".part' '" + out + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  // Takes the place of the opener from SetUp: this script records its environment instead of its
  // arguments.
  SetDesktopOpener(script.string());
  ASSERT_TRUE(OpenWithDesktop("x.txt"));
  ASSERT_TRUE(WaitUntil([&out] { return fs::exists(out); })) << "the opener did not run";
  const std::string passed = folder_.Read("environment");
  // The setting's absence means something only because the file is known to be complete by now.
  EXPECT_EQ(passed.find("VIZU_TEST_OWN_SETTING="), std::string::npos) << passed;
  EXPECT_NE(passed.find("VIZU_TEST_GIVEN_SETTING=given"), std::string::npos) << passed;
  ::unsetenv("VIZU_TEST_OWN_SETTING");
  ::unsetenv("VIZU_TEST_GIVEN_SETTING");
}

// An opener that starts but ends in failure (the desktop has no program for
// the file, or it is killed): whoever asked hears of it, with the status or
// the signal; one that ends well tells nothing.
TEST_F(OpenWithDesktopTest, AnOpenerThatEndsInFailureIsTold) {
  struct Told {
    std::mutex mutex;
    std::vector<std::string> reasons;
  };
  // The listener owns a share of this, so a report that arrives after a failed assertion has ended
  // the test still finds live storage. The mutex is there because reports may come from another
  // thread.
  const auto told = std::make_shared<Told>();
  const auto listen = [told](const std::string& reason) {
    const std::lock_guard lock(told->mutex);
    told->reasons.push_back(reason);
  };
  // What the opener wrote to its error output says why in its own words:
  // its first line that holds anything is told with the status, even while
  // a program the opener started still holds that output open (here until
  // the test ends and removes "hold", or for 30 s at most).
  const fs::path hold = folder_.Write("hold", "");
  // Only the standard output is redirected; the loop inherits the error output and so keeps it
  // open after the script itself has ended. A reader that waited for end of file would be held up
  // by it.
  const std::string holdOutputOpen = "(i=0; while [ -e '" + hold.string() +
                                     "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done) >/dev/null &\n";
  // Removes the file on every way out of the test, a failed assertion included, so the background
  // loop can end. The overload with an error code keeps the destructor from throwing.
  struct Releaser {
    const fs::path& file;
    ~Releaser() {
      std::error_code ignored;
      fs::remove(file, ignored);
    }
  } const releaser{hold};
  // An opener that writes nothing gets the bare status or signal, without a colon and text after
  // it. In "telling-opener" the first two lines are blank, so the third is told and "more" is
  // dropped.
  const struct {
    const char* name;
    std::string body;
    const char* reason;  // "@" stands for the opener's path
  } failures[] = {
      {"status-opener", "exit 3", "a tool that @ needs was not found (status 3)"},
      {"killed-opener", "kill -KILL $$", "@ ended on signal 9"},
      {"telling-opener", "printf '\\n  \\n' >&2\necho 'x-terminal-emulator: not found' >&2\necho 'more' >&2\nexit 4",
       "@ tried to open the file and failed (status 4): x-terminal-emulator: not found"},
      {"output-held-open", holdOutputOpen + "echo 'no program for text files' >&2\nexit 4",
       "@ tried to open the file and failed (status 4): no program for text files"},
      {"killed-after-telling", "echo 'out of memory' >&2\nkill -KILL $$", "@ ended on signal 9: out of memory"},
  };
  for (const auto& failure : failures) {
    const fs::path opener = folder_.Write(failure.name, "#!/bin/sh\n" + failure.body + "\n");
    fs::permissions(opener, fs::perms::owner_all);
    SetDesktopOpener(opener.string());
    {
      // Cleared before the next opener starts, so that a reason found afterwards is its own. The
      // inner block releases the lock before the wait below, which needs it.
      const std::lock_guard lock(told->mutex);
      told->reasons.clear();
    }
    ASSERT_TRUE(OpenWithDesktop("/tmp/a.txt", nullptr, listen));
    EXPECT_TRUE(WaitUntil([&] {
      const std::lock_guard lock(told->mutex);
      return !told->reasons.empty();
    })) << failure.name << " was not told";
    const std::lock_guard lock(told->mutex);
    // Exactly one report per failed opener, even where both a status and error output are
    // available.
    ASSERT_EQ(told->reasons.size(), 1u) << failure.name;
    EXPECT_EQ(told->reasons[0], WithFolder(failure.reason, opener));
  }

  const fs::path good = folder_.Write("good-opener", "#!/bin/sh\nexit 0\n");
  fs::permissions(good, fs::perms::owner_all);
  SetDesktopOpener(good.string());
  ASSERT_TRUE(OpenWithDesktop("/tmp/a.txt", nullptr, listen));
  // Once no child is left the opener has ended and been reaped, so a wrong report could only be
  // moments away.
  EXPECT_TRUE(WaitUntil([] { return ChildrenOfThisProcess().empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // room for a wrong report
  const std::lock_guard lock(told->mutex);
  // The list was not cleared for this opener, so the one reason still in it is that of the last
  // failure.
  EXPECT_EQ(told->reasons.size(), 1u) << "an opener that ended well was told as a failure";
}

// What the opener writes, to its output or its error output, reaches no
// terminal of this program: the failure's first line is told, for the log.
TEST_F(OpenWithDesktopTest, WhatTheOpenerWritesReachesNoTerminal) {
  const fs::path opener = folder_.Write("noisy-opener",
                                        "#!/bin/sh\n"
                                        "echo 'opener output' \n"
                                        "echo 'x-terminal-emulator: not found' >&2\n"
                                        "echo 'a second line' >&2\n"
                                        "exit 4\n");
  fs::permissions(opener, fs::perms::owner_all);
  SetDesktopOpener(opener.string());
  // The mutex in first guards the reasons in second.
  const auto told = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
  // This program's output and error output go to files while the opener runs.
  std::fflush(stdout);
  // Text still in the buffers would otherwise be written to the files below and be taken for the
  // opener's.
  std::fflush(stderr);
  // Copies of the original descriptors, kept so that both outputs can be restored.
  const int keptOut = dup(STDOUT_FILENO), keptErr = dup(STDERR_FILENO);
  const fs::path seenOut = folder_.Write("seen-out", ""), seenErr = folder_.Write("seen-err", "");
  FILE* out = std::fopen(seenOut.c_str(), "w");
  FILE* err = std::fopen(seenErr.c_str(), "w");
  // Checked before anything is redirected, so a failure here is still printed where it can be
  // seen.
  ASSERT_TRUE(out && err && keptOut != -1 && keptErr != -1);
  dup2(fileno(out), STDOUT_FILENO);
  dup2(fileno(err), STDERR_FILENO);
  // From here until the outputs are restored the results are only stored, not asserted: a message
  // would go into the files, and leaving early would keep the outputs redirected.
  const bool started = OpenWithDesktop("/tmp/DebugLog.txt", nullptr, [told](const std::string& reason) {
    const std::lock_guard lock(told->first);
    told->second.push_back(reason);
  });
  const bool heard = WaitUntil([&] {
    const std::lock_guard lock(told->first);
    return !told->second.empty();
  });
  // The outputs stay redirected until the opener is gone, so that anything it writes late is
  // caught as well.
  const bool reaped = WaitUntil([] { return ChildrenOfThisProcess().empty(); });
  dup2(keptOut, STDOUT_FILENO);
  dup2(keptErr, STDERR_FILENO);
  close(keptOut);
  close(keptErr);
  std::fclose(out);
  std::fclose(err);
  ASSERT_TRUE(started && heard && reaped);
  // Both files must be empty although the script wrote to both outputs; what it said reaches this
  // program only through the callback.
  EXPECT_EQ(folder_.Read("seen-out"), "");
  EXPECT_EQ(folder_.Read("seen-err"), "");
  const std::lock_guard lock(told->first);
  EXPECT_EQ(told->second, std::vector<std::string>{WithFolder(
                              "@ tried to open the file and failed (status 4): x-terminal-emulator: not found", opener)});
}

// The opener as the desktop has it, found on PATH by its name: a failure
// is told with the status and the opener's own first line of error output.
TEST_F(OpenWithDesktopTest, AFailingOpenerOnThePathIsToldInItsOwnWords) {
  const fs::path bin = folder_.path() / "bin";
  fs::create_directory(bin);
  const fs::path opener = folder_.Write("bin/xdg-open",
                                        "#!/bin/sh\n"
                                        "echo 'xdg-open: x-terminal-emulator: not found' >&2\n"
                                        "echo 'a second line' >&2\n"
                                        "exit 4\n");
  fs::permissions(opener, fs::perms::owner_all);
  // Copied into a string, because the pointer from getenv may no longer be valid once the variable
  // is changed.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The new folder goes first, so the script is found before an xdg-open that the machine may have
  // installed.
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  // SetUp has put its own script in place as the opener; without this reset the lookup by name
  // would not take place.
  ResetDesktopOpener();

  const auto told = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
  const bool started = OpenWithDesktop("/tmp/DebugLog.txt", nullptr, [told](const std::string& reason) {
    const std::lock_guard lock(told->first);
    told->second.push_back(reason);
  });
  // Restored before the assertion, so that a failure does not leave later tests with the changed
  // PATH.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(started);
  EXPECT_TRUE(WaitUntil([&] {
    const std::lock_guard lock(told->first);
    return !told->second.empty();
  }));
  const std::lock_guard lock(told->first);
  // The reason calls the opener by its plain name, as it was looked up, and not by the path where
  // it was found.
  EXPECT_EQ(told->second, std::vector<std::string>{"xdg-open tried to open the file and failed (status 4): "
                                                   "xdg-open: x-terminal-emulator: not found"});
}

// The line told of an opener's error output: the first that holds more
// than blanks, with no control characters (a terminal's colour codes, a
// carriage return) and no unbounded length.
TEST(OpenerErrorLine, IsTheFirstLineThatHoldsSomething) {
  // The two-byte character takes up bytes 299 and 300, counted from 0, so a cut after 300 bytes
  // would split it. The expected line drops it whole and ends in "...".
  const std::string longLine = std::string(299, 'a') + "\xC3\xA9" + std::string(100, 'b');
  // In the control character case the first escape and the final bell vanish at the ends of the
  // line, while the escape in the middle leaves a blank, which gives "[31mred [0m".
  const struct {
    const char* name;
    std::string output;
    std::string line;
  } cases[] = {
      {"nothing", "", ""},
      {"blank lines only", "\n  \n\t\n", ""},
      {"first of several", "first\nsecond\n", "first"},
      {"after blank lines", "\n \r\n  why it failed  \r\nmore", "why it failed"},
      {"no line end", "cut short", "cut short"},
      {"control characters", "\x1b[31mred\x1b[0m\x07", "[31mred [0m"},
      {"long, cut before a character", longLine, std::string(299, 'a') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOutputDrain::FirstLineOf(c.output), c.line) << c.name;
}

// xdg-open's documented statuses, each said as what it means; another
// status is given as it is.
TEST(OpenerExitReason, SaysWhatEachStatusOfTheOpenerMeans) {
  // The statuses 5 and 255 lie beyond the ones with a meaning and get the general wording; 255 is
  // the highest a program can exit with.
  const struct {
    int status;
    const char* reason;
  } cases[] = {
      {1, "xdg-open did not accept its command line (status 1)"},
      {2, "xdg-open found no such file (status 2)"},
      {3, "a tool that xdg-open needs was not found (status 3)"},
      {4, "xdg-open tried to open the file and failed (status 4)"},
      {5, "xdg-open ended with status 5"},
      {255, "xdg-open ended with status 255"},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenerExitReason("xdg-open", c.status), c.reason) << c.status;
}

// An opener, given by name or by path, and a path to open, which together must be refused at once.
struct OpenerFailureCase {
  const char* name;
  std::string opener;
  std::string path;
};
void PrintTo(const OpenerFailureCase& c, std::ostream* out) { *out << c.name; }

class OpenWithDesktopFailure : public testing::TestWithParam<OpenerFailureCase> {
 protected:
  void TearDown() override { ResetDesktopOpener(); }
};

TEST_P(OpenWithDesktopFailure, ReturnsFalseWithAReason) {
  SetDesktopOpener(GetParam().opener);
  std::string whyNot;
  EXPECT_FALSE(OpenWithDesktop(GetParam().path, &whyNot));
  // The wording is left open, but a refusal without any reason would leave the caller with nothing
  // to show.
  EXPECT_FALSE(whyNot.empty());
}

// The first two cases differ in how the opener is found, on PATH or directly by its path. The last
// uses "true", a program that exists, so that only the empty path can be the cause.
INSTANTIATE_TEST_SUITE_P(
    Failures, OpenWithDesktopFailure,
    testing::Values(OpenerFailureCase{"OpenerNotOnPath", "vizu-no-such-opener", "/tmp/a.txt"},
                    OpenerFailureCase{"OpenerPathMissing", "/nonexistent/opener", "/tmp/a.txt"},
                    OpenerFailureCase{"EmptyPath", "true", ""}),
    [](const testing::TestParamInfo<OpenerFailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
