#pragma once
// The one installed instance of a services class: the default services
// until a test installs its own; installing nullptr goes back to the
// default. One slot per class, made on first use.
#include <memory>
#include <utility>

template <class Services>
class ServiceSlot {
 public:
  static Services& Get() { return *Held(); }
  static void Install(std::unique_ptr<Services> services) {
    Held() = services ? std::move(services) : std::make_unique<Services>();
  }

 private:
  static std::unique_ptr<Services>& Held() {
    static std::unique_ptr<Services> services = std::make_unique<Services>();
    return services;
  }
};
