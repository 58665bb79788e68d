#pragma once
// What a hostile or damaged game folder may put where the program expects a
// small file of its own (its settings file, its per-installation file): a
// named pipe, links that lead inside, outside or nowhere, a folder, a file
// over the reader's size limit. And a guard that ends a read blocked on a
// pipe, so a test that fails cannot hang the suite.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace testing_support {

enum class StandIn { Pipe, LinkInside, LinkOutside, DanglingLink, Folder, Oversized };

std::string NameOf(StandIn standIn);
void PrintTo(StandIn standIn, std::ostream* out);

// Puts `standIn` at `at`. The links lead to a file holding `content`: beside
// `at` ("<name>.target") or in `outside`; the oversized file starts with
// `content` and is one byte longer than `limit`.
void PlantStandIn(StandIn standIn, const std::filesystem::path& at, const std::filesystem::path& outside,
                  std::string_view content, size_t limit);

// Runs `work` on a thread. When it has not ended within `limit` (a read
// blocked on the pipe `pipe`), the pipe's writing end is opened and closed
// until it ends, so each read sees the pipe's end; false then.
bool EndsWithin(const std::function<void()>& work, const std::filesystem::path& pipe,
                std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace testing_support
