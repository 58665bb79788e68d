#pragma once
// A part of a record that most records never use, made on first use: a
// record without it costs one pointer. Reading through a const record (or
// Read) never makes it: an absent part reads as a default-made one. Copies
// copy the part.
#include <memory>

template <class Part>
class MadeOnUse {
 public:
  MadeOnUse() = default;
  MadeOnUse(const MadeOnUse& other) : part_(other.part_ ? std::make_unique<Part>(*other.part_) : nullptr) {}
  MadeOnUse(MadeOnUse&&) noexcept = default;
  MadeOnUse& operator=(const MadeOnUse& other) {
    if (this != &other) part_ = other.part_ ? std::make_unique<Part>(*other.part_) : nullptr;
    return *this;
  }
  MadeOnUse& operator=(MadeOnUse&&) noexcept = default;

  Part& operator*() {
    if (!part_) part_ = std::make_unique<Part>();
    return *part_;
  }
  Part* operator->() { return &**this; }
  const Part& operator*() const { return Read(); }
  const Part* operator->() const { return &Read(); }
  const Part& Read() const {
    static const Part unused{};
    return part_ ? *part_ : unused;
  }
  bool Made() const { return part_ != nullptr; }

 private:
  std::unique_ptr<Part> part_;
};
