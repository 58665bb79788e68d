#include "interpreter/services/picture_services.h"

#include "picture/picture_list.h"

std::string PictureServices::NameOf(int32_t number) { return GetPictureName(number); }

namespace {
std::unique_ptr<PictureServices>& InstalledPictureServices() {
  static std::unique_ptr<PictureServices> services = std::make_unique<PictureServices>();
  return services;
}
}  // namespace

PictureServices& ThePictureServices() { return *InstalledPictureServices(); }

void InstallPictureServices(std::unique_ptr<PictureServices> services) {
  InstalledPictureServices() = services ? std::move(services) : std::make_unique<PictureServices>();
}
