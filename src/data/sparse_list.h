#pragma once
// A list that is empty in most of the objects that carry it, held in one
// pointer: an empty list owns nothing, a filled one a vector of its own.
// Event commands carry several lists that only a few commands fill; a
// finished game holds tens of thousands of commands, and three machine
// words for each empty list would be most of their memory. Copies are deep,
// as a vector's are.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class SparseList {
 public:
  SparseList() = default;
  SparseList(std::initializer_list<T> items) {
    if (items.size() != 0) items_ = std::make_unique<std::vector<T>>(items);
  }
  SparseList(const SparseList& other) {
    if (!other.empty()) items_ = std::make_unique<std::vector<T>>(*other.items_);
  }
  SparseList(SparseList&&) noexcept = default;
  SparseList& operator=(const SparseList& other) {
    if (this != &other) SparseList(other).swap(*this);
    return *this;
  }
  SparseList& operator=(SparseList&&) noexcept = default;

  bool empty() const { return !items_ || items_->empty(); }
  size_t size() const { return items_ ? items_->size() : 0; }
  T& operator[](size_t index) { return (*items_)[index]; }
  const T& operator[](size_t index) const { return (*items_)[index]; }
  T& front() { return items_->front(); }
  const T& front() const { return items_->front(); }
  T& back() { return items_->back(); }
  const T& back() const { return items_->back(); }
  T* begin() { return items_ ? items_->data() : nullptr; }
  T* end() { return items_ ? items_->data() + items_->size() : nullptr; }
  const T* begin() const { return items_ ? items_->data() : nullptr; }
  const T* end() const { return items_ ? items_->data() + items_->size() : nullptr; }

  void clear() { items_.reset(); }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    return Items().emplace_back(std::forward<Args>(args)...);
  }
  void push_back(T item) { Items().push_back(std::move(item)); }
  void resize(size_t count) {
    if (count == 0)
      clear();
    else
      Items().resize(count);
  }

  bool operator==(const SparseList& other) const {
    return size() == other.size() && (empty() || *items_ == *other.items_);
  }
  void swap(SparseList& other) noexcept { items_.swap(other.items_); }

 private:
  std::vector<T>& Items() {
    if (!items_) items_ = std::make_unique<std::vector<T>>();
    return *items_;
  }

  std::unique_ptr<std::vector<T>> items_;
};
