#pragma once
// One numbering for every kit handle (files, images, sounds, fonts, masks,
// movies): handles start at 1, -1 is failure, 0 is never given out, and one
// call releases any handle by asking the part of the kit that owns it.
#include <cstddef>
#include <unordered_map>

namespace platform {

class HandleOwner {
 public:
  virtual ~HandleOwner() = default;
  // Frees what the handle stands for. The registry forgets the handle after.
  virtual void ReleaseHandle(int handle) = 0;
};

class HandleRegistry {
 public:
  int Allocate(HandleOwner& owner);
  bool Release(int handle);    // false for a handle that is not live
  void Forget(int handle);     // the owner freed it itself (a "release all")
  HandleOwner* OwnerOf(int handle) const;
  size_t LiveCount() const { return owners_.size(); }

 private:
  std::unordered_map<int, HandleOwner*> owners_;
  int next_ = 1;
};

}  // namespace platform
