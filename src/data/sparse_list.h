#pragma once
// A list that is empty in most of the objects that carry it, held in one
// pointer: an empty list owns nothing, a filled one a single block with its
// count, its room and its items. Event commands carry several lists that
// only a few commands fill; a finished game holds tens of thousands of
// commands (a hostile one millions), and three machine words for each empty
// list, or a separate allocation for each filled list's bookkeeping, would
// be most of their memory. Copies are deep, as a vector's are, and take only
// the room their items need.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

template <typename T>
class SparseList {
 public:
  SparseList() = default;
  SparseList(std::initializer_list<T> items) {
    if (items.size() == 0) return;
    Allocate(items.size());
    for (const T& item : items) new (Items() + block_->size++) T(item);
  }
  SparseList(const SparseList& other) {
    if (other.empty()) return;
    Allocate(other.size());
    for (const T& item : other) new (Items() + block_->size++) T(item);
  }
  SparseList(SparseList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SparseList& operator=(const SparseList& other) {
    if (this != &other) SparseList(other).swap(*this);
    return *this;
  }
  SparseList& operator=(SparseList&& other) noexcept {
    SparseList(std::move(other)).swap(*this);
    return *this;
  }
  ~SparseList() { clear(); }

  bool empty() const { return size() == 0; }
  size_t size() const { return block_ ? block_->size : 0; }
  T& operator[](size_t index) { return Items()[index]; }
  const T& operator[](size_t index) const { return Items()[index]; }
  T& front() { return Items()[0]; }
  const T& front() const { return Items()[0]; }
  T& back() { return Items()[size() - 1]; }
  const T& back() const { return Items()[size() - 1]; }
  T* begin() { return block_ ? Items() : nullptr; }
  T* end() { return block_ ? Items() + block_->size : nullptr; }
  const T* begin() const { return block_ ? Items() : nullptr; }
  const T* end() const { return block_ ? Items() + block_->size : nullptr; }

  void clear() {
    if (!block_) return;
    std::destroy_n(Items(), block_->size);
    ::operator delete(block_);
    block_ = nullptr;
  }
  // Room for `count` items in all, so that filling a list of known length
  // takes one block of its size.
  void reserve(size_t count) {
    if (count > Room()) Regrow(count);
  }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (size() == Room()) {
      // The new item is made first: `args` may name an item of this list.
      T item(std::forward<Args>(args)...);
      Regrow(size() == 0 ? 1 : 2 * size());
      return *new (Items() + block_->size++) T(std::move(item));
    }
    return *new (Items() + block_->size++) T(std::forward<Args>(args)...);
  }
  void push_back(T item) { emplace_back(std::move(item)); }
  void resize(size_t count) {
    if (count == 0) return clear();
    reserve(count);
    while (block_->size > count) std::destroy_at(Items() + --block_->size);
    while (block_->size < count) new (Items() + block_->size++) T();
  }

  bool operator==(const SparseList& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i)
      if (!((*this)[i] == other[i])) return false;
    return true;
  }
  void swap(SparseList& other) noexcept { std::swap(block_, other.block_); }

 private:
  struct Block {
    uint32_t size;
    uint32_t room;
  };
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  static constexpr size_t ITEMS_OFFSET = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);

  size_t Room() const { return block_ ? block_->room : 0; }
  T* Items() const { return reinterpret_cast<T*>(reinterpret_cast<char*>(block_) + ITEMS_OFFSET); }

  // An empty block of `room` items in place of none.
  void Allocate(size_t room) {
    block_ = static_cast<Block*>(::operator new(ITEMS_OFFSET + room * sizeof(T)));
    block_->size = 0;
    block_->room = static_cast<uint32_t>(room);
  }
  // Moves the items into a block of `room` (at least their count).
  void Regrow(size_t room) {
    Block* old = block_;
    Allocate(room);
    if (!old) return;
    T* from = reinterpret_cast<T*>(reinterpret_cast<char*>(old) + ITEMS_OFFSET);
    std::uninitialized_move_n(from, old->size, Items());
    block_->size = old->size;
    std::destroy_n(from, old->size);
    ::operator delete(old);
  }

  Block* block_ = nullptr;
};
