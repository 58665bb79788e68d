/*
 * Frees an owned image while a kit exists, and empties the reference in every case, so a repeated
 * release does nothing.
 */
#include "state/kit_image_ref.h"

#include "platform/kit.h"

void KitImageRef::Release() {
  if (owned_ && handle_ != -1 && platform::HasKit()) platform::TheKit().ReleaseHandle(handle_);
  handle_ = -1;
  owned_ = false;
}
