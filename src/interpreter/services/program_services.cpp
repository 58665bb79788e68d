/*
 * Gives access to the one installed ProgramServices object; until another is installed, the
 * do-nothing default answers.
 */
#include "interpreter/services/program_services.h"

#include "interpreter/services/service_slot.h"

ProgramServices& TheProgramServices() { return ServiceSlot<ProgramServices>::Get(); }

void InstallProgramServices(std::unique_ptr<ProgramServices> services) {
  ServiceSlot<ProgramServices>::Install(std::move(services));
}
