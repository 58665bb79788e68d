#include "interpreter/services/program_services.h"

namespace {
std::unique_ptr<ProgramServices>& InstalledProgramServices() {
  static std::unique_ptr<ProgramServices> services = std::make_unique<ProgramServices>();
  return services;
}
}  // namespace

ProgramServices& TheProgramServices() { return *InstalledProgramServices(); }

void InstallProgramServices(std::unique_ptr<ProgramServices> services) {
  InstalledProgramServices() = services ? std::move(services) : std::make_unique<ProgramServices>();
}
