#pragma once
// Internal: a growable array of trivially copyable values that can be constant-initialised
// (`constinit`) with every standard library we build with (std::vector's constructor is constexpr
// only from libc++ 15 on). It is never destroyed: its storage lives as long as the process, so
// objects destroyed at exit may still use it.

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace engine {

template <typename T>
class StaticArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  constexpr StaticArray() = default;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  void pop_back() { --size_; }
  void push_back(const T& value) {
    if (size_ == capacity_) Grow();
    data_[size_++] = value;
  }

 private:
  void Grow() {
    size_t capacity = capacity_ ? capacity_ * 2 : 64;
    T* data = new T[capacity];
    if (size_) std::memcpy(static_cast<void*>(data), data_, size_ * sizeof(T));
    delete[] data_;
    data_ = data;
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace engine
