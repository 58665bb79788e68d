#include "platform/midi/fluid_library.h"

#include <dlfcn.h>

#include <optional>

namespace platform {
namespace {

// The library's name with the interface version the header describes.
constexpr const char* kLibraryName = "libfluidsynth.so.3";

struct OpenedLibrary {
  std::optional<FluidLibrary> functions;
  std::string error;
};

OpenedLibrary Open() {
  OpenedLibrary opened;
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    opened.error = std::string("the MIDI synthesizer library cannot be loaded: ") + (reason ? reason : kLibraryName);
    return opened;
  }
  FluidLibrary functions;
  std::string missing;
#define VIZU_FLUID_LOOK_UP(name)                                                      \
  functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
  if (functions.name == nullptr && missing.empty()) missing = #name;
  VIZU_FLUID_FUNCTIONS(VIZU_FLUID_LOOK_UP)
#undef VIZU_FLUID_LOOK_UP
  if (!missing.empty()) {
    ::dlclose(handle);
    opened.error = std::string("the MIDI synthesizer library lacks ") + missing;
    return opened;
  }
  // The handle stays open for the process: the synthesizer's threads and
  // callbacks may run until its very end.
  opened.functions = functions;
  return opened;
}

}  // namespace

const FluidLibrary* OpenFluidLibrary(std::string& error) {
  static const OpenedLibrary library = Open();
  if (!library.functions) {
    error = library.error;
    return nullptr;
  }
  return &*library.functions;
}

}  // namespace platform
