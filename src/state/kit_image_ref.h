#pragma once
// A kit image handle held by a record that is copied (the system state is
// copied into save snapshots and over itself at a restart). Only the object
// that made the image owns it and releases it when it goes; a copy carries
// the handle's number but never releases it, and a move hands the ownership
// on. So a destroyed copy or temporary never frees what the live one uses.
#include <utility>

class KitImageRef {
 public:
  KitImageRef() = default;
  ~KitImageRef() { Release(); }
  KitImageRef(const KitImageRef& other) : handle_(other.handle_) {}
  KitImageRef& operator=(const KitImageRef& other) {
    if (this != &other) {
      Release();
      handle_ = other.handle_;
    }
    return *this;
  }
  KitImageRef(KitImageRef&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)), owned_(std::exchange(other.owned_, false)) {}
  KitImageRef& operator=(KitImageRef&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, -1);
      owned_ = std::exchange(other.owned_, false);
    }
    return *this;
  }

  // Takes ownership of a handle this object made (any earlier one is released).
  void Adopt(int handle) {
    Release();
    handle_ = handle;
    owned_ = handle != -1;
  }
  // Releases the image when this object owns it; the handle becomes -1.
  void Release();
  int handle() const { return handle_; }
  bool owned() const { return owned_; }

 private:
  int handle_ = -1;
  bool owned_ = false;
};
