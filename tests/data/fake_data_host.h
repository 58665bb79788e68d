#pragma once
// A data host whose variable store is a map (unset variables read 0), and
// which counts the parallel runs it creates.
#include <map>
#include <memory>

#include "data/data_host.h"

namespace data_testing {

class FakeDataHost final : public DataHost {
 public:
  std::map<int32_t, int32_t> variables;
  std::map<int32_t, int32_t> reads;  // variable ID -> times read
  int created = 0;

  int32_t GetNumber(int32_t id) override {
    ++reads[id];
    const auto found = variables.find(id);
    return found == variables.end() ? 0 : found->second;
  }
  std::unique_ptr<ParallelRun> CreateParallelRun(int32_t) override {
    ++created;
    return std::make_unique<ParallelRun>();
  }
};

// Installs a FakeDataHost for the life of the object (the default host after).
class ScopedFakeDataHost {
 public:
  ScopedFakeDataHost() {
    auto host = std::make_unique<FakeDataHost>();
    host_ = host.get();
    InstallDataHost(std::move(host));
  }
  ~ScopedFakeDataHost() { InstallDataHost(nullptr); }
  FakeDataHost* operator->() { return host_; }

 private:
  FakeDataHost* host_;
};

}  // namespace data_testing
