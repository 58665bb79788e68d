// A message's expansion when its codes insert a long string many times,
// against the same message of plain text of the same length in the same
// run, with the message's bound as the message command gives it:
// - "EscapeMessageHostile": 20,000 "\s[1]" codes inserting a 100,000-byte
//   string (a 100 KB message that would otherwise expand to 2 GB). Goal:
//   "x_plain" under 100, and "peak_mb" a few MB whatever the string's length.
// - "EscapeUnboundedHostile": 10,000 codes of a 10,000-byte string with no
//   bound, as every expansion but a message's is (its output is 100 MB):
//   the cost of the work itself, linear in what it writes. Reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "peak_memory.h"
#include "runtime/error_report_host.h"
#include "text/escape_expansion.h"
#include "text/text_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t STRING_VARIABLE_1 = 3000001;

class LongStringHost final : public TextHost {
 public:
  explicit LongStringHost(size_t bytes) : value_(bytes, 'x') {}
  int32_t GetNumber(int32_t) override { return 0; }
  std::string GetString(int32_t id) override { return id == STRING_VARIABLE_1 ? value_ : std::string(); }

 private:
  std::string value_;
};

class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 0; }
};

std::string Repeated(const std::string& piece, int32_t times) {
  std::string text;
  for (int32_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string ExpandMessage(const std::string& text, size_t maxBytes) {
  return ExpandEscapeCodes(text, 1, 1, 1, false, true, std::nullopt, std::nullopt, true, maxBytes);
}

// Seconds of the best of `rounds` runs of `work`.
template <class Work>
double BestSeconds(int rounds, Work work) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const Clock::time_point start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

void RunHostile(benchmark::State& state, int32_t codes, size_t valueBytes, size_t maxBytes) {
  InstallTextHost(std::make_unique<LongStringHost>(valueBytes));
  InstallErrorReportHost(std::make_unique<SilentReportHost>());
  const std::string hostile = Repeated("\\s[1]", codes);
  const std::string plain(hostile.size(), 'a');
  size_t outBytes = 0;
  double hostileSeconds = 0, plainSeconds = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    plainSeconds = BestSeconds(3, [&] { benchmark::DoNotOptimize(ExpandMessage(plain, maxBytes)); });
    hostileSeconds = BestSeconds(1, [&] { outBytes = ExpandMessage(hostile, maxBytes).size(); });
    peak = bench_memory::PeakGrowth([&] { benchmark::DoNotOptimize(ExpandMessage(hostile, maxBytes)); });
  }
  state.counters["plain_ms"] = plainSeconds * 1e3;
  state.counters["hostile_ms"] = hostileSeconds * 1e3;
  state.counters["x_plain"] = hostileSeconds / plainSeconds;
  state.counters["out_mb"] = static_cast<double>(outBytes) / 1e6;
  state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
  InstallTextHost(nullptr);
  InstallErrorReportHost(nullptr);
}

void EscapeMessageHostile(benchmark::State& state) { RunHostile(state, 20'000, 100'000, MESSAGE_TEXT_MAX_BYTES); }
void EscapeUnboundedHostile(benchmark::State& state) { RunHostile(state, 10'000, 10'000, EXPANSION_UNBOUNDED); }

BENCHMARK(EscapeMessageHostile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EscapeUnboundedHostile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
