#pragma once
// The operations the event commands call on the picture subsystem. The
// default services call it; a test installs its own to record the calls and
// to answer for pictures it did not show.
#include <cstdint>
#include <memory>
#include <string>

class PictureServices {
 public:
  virtual ~PictureServices() = default;
  // The file name of picture `number`, a text picture's text, or
  // "<<NotFound>>" when no such picture exists.
  virtual std::string NameOf(int32_t number);
};

PictureServices& ThePictureServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallPictureServices(std::unique_ptr<PictureServices> services);
