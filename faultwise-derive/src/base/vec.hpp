// Vec<T>: the core's growable array. The plug-in is compiled in every cold build of a user's
// crate, and std::vector instantiates a few dozen functions for each element type. Vec keeps
// what does not depend on the type (growth, gaps, copies of plain bytes) in VecBase, compiled
// once; an element type adds its one-line accessors and, when memcpy cannot move it, the loops
// that construct, relocate and destroy it.
//
// Moves are casts, not std::move, which an unoptimised build compiles as one more function per
// type.
//
// Growth follows std::vector's (a push to a full vector doubles it, reserve() is exact), so the
// core allocates as it did. Elements are counted in 32 bits: a larger vector is an allocation
// failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "inline.hpp"

namespace fw {

// Types whose bytes can be copied, and moved, with memcpy, and that need no destruction. The
// compilers' own trait rather than <type_traits>, whose traits instantiate a dozen helper
// classes for each element type; GCC, Clang and MSVC all have it, and the std trait is made of it.
template <class T>
constexpr bool MEMCPY_SAFE = __is_trivially_copyable(T);

// The untyped half of Vec<T>: storage for cap_ elements of the caller's element size, of which
// the first size_ are live. It owns the storage; Vec<T> owns the elements in it.
class VecBase {
 public:
  FW_INLINE std::size_t size() const { return size_; }
  FW_INLINE bool empty() const { return size_ == 0; }
  FW_INLINE std::size_t capacity() const { return cap_; }

 protected:
  // Moves n elements from `from` to the uninitialised `to` and destroys them at `from`; null
  // where memcpy does it.
  using Relocate = void (*)(void* to, void* from, std::size_t n);

  // Inline, as they run for every vector, most of them small or empty.
  VecBase() = default;
  VecBase(VecBase&& other) noexcept  // takes the storage; `other` is left empty
      : data_(other.data_), size_(other.size_), cap_(other.cap_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.cap_ = 0;
  }
  VecBase(const VecBase&) = delete;
  VecBase& operator=(const VecBase&) = delete;
  ~VecBase() {  // frees the storage; the elements are already gone
    if (data_ != nullptr) ::operator delete(data_);
  }

  void swap(VecBase& other) noexcept {
    void* data = data_;
    std::uint32_t size = size_, cap = cap_;
    data_ = other.data_;
    size_ = other.size_;
    cap_ = other.cap_;
    other.data_ = data;
    other.size_ = size;
    other.cap_ = cap;
  }
  // Room for at least n elements of `elem` bytes in all.
  void reserve_exact(std::size_t n, std::size_t elem, Relocate relocate);
  // Room for `extra` more elements, growing as std::vector does: to the larger of twice the size
  // and what is needed.
  void reserve_extra(std::size_t extra, std::size_t elem, Relocate relocate) {
    if (extra > cap_ - size_) grow(extra, elem, relocate);
  }
  // Appends n elements' bytes from `from`, which may lie in this vector.
  void append_bytes(const void* from, std::size_t n, std::size_t elem);
  // Shifts the elements from `at` on by n and counts the gap as live; returns its start. For
  // memcpy-safe elements, whose gap the caller then overwrites.
  void* open_gap(std::size_t at, std::size_t n, std::size_t elem);
  // Sets the size to n elements; new ones are zero bytes. For memcpy-safe elements.
  void resize_bytes(std::size_t n, std::size_t elem);
  // Whether `p` points into the live elements.
  bool owns(const void* p, std::size_t elem) const;

  void* data_ = nullptr;
  std::uint32_t size_ = 0, cap_ = 0;

 private:
  void grow(std::size_t extra, std::size_t elem, Relocate relocate);
};

template <class T>
class Vec : public VecBase {
 public:
  Vec() = default;
  // Delegating, so that the destructor ends what was copied if a copy throws.
  Vec(const Vec& other) : Vec() { append(other.begin(), other.end()); }
  Vec(Vec&& other) noexcept = default;
  Vec& operator=(const Vec& other) {
    if (this != &other) {
      Vec copy(other);
      swap(copy);
    }
    return *this;
  }
  Vec& operator=(Vec&& other) noexcept {
    Vec taken(static_cast<Vec&&>(other));
    swap(taken);
    return *this;
  }
  ~Vec() { destroy(0); }

  FW_INLINE T* data() { return static_cast<T*>(data_); }
  FW_INLINE const T* data() const { return static_cast<const T*>(data_); }
  FW_INLINE T* begin() { return data(); }
  FW_INLINE T* end() { return data() + size_; }
  FW_INLINE const T* begin() const { return data(); }
  FW_INLINE const T* end() const { return data() + size_; }
  // Unchecked, as std::vector's.
  FW_INLINE T& operator[](std::size_t i) { return data()[i]; }
  FW_INLINE const T& operator[](std::size_t i) const { return data()[i]; }
  FW_INLINE T& front() { return data()[0]; }
  FW_INLINE const T& front() const { return data()[0]; }
  FW_INLINE T& back() { return data()[size_ - 1]; }
  FW_INLINE const T& back() const { return data()[size_ - 1]; }

  void swap(Vec& other) noexcept { VecBase::swap(other); }
  void reserve(std::size_t n) { reserve_exact(n, sizeof(T), relocator()); }
  void clear() { destroy(0); }
  void pop_back() { destroy(size_ - 1u); }

  // `value` may be an element of this vector.
  void push_back(const T& value) {
    if (size_ == cap_) return push_back(T(value));  // copied first: growth moves the elements
    new (end()) T(value);
    ++size_;
  }
  void push_back(T&& value) {
    if (size_ == cap_) return grow_and_push(static_cast<T&&>(value));
    new (end()) T(static_cast<T&&>(value));
    ++size_;
  }
  // Appends a value-initialised element and returns it.
  T& emplace_back() {
    reserve_extra(1, sizeof(T), relocator());
    new (end()) T();
    return data()[size_++];
  }
  // Appends copies of [first, last), which may lie in this vector.
  void append(const T* first, const T* last);
  // Replaces the contents with n copies of `value`.
  void assign(std::size_t n, const T& value) {
    clear();
    reserve(n);
    for (; size_ < n; ++size_) new (end()) T(value);
  }
  // Sets the size to n, new elements zeroed; for memcpy-safe elements.
  void resize(std::size_t n) {
    static_assert(MEMCPY_SAFE<T>, "Vec::resize zeroes the bytes of new elements");
    resize_bytes(n, sizeof(T));
  }
  // Inserts `value` before `pos`; for memcpy-safe elements, which a gap shifts cheaply.
  void insert(const T* pos, T value) {
    static_assert(MEMCPY_SAFE<T>, "Vec::insert shifts elements with memmove");
    std::size_t at = static_cast<std::size_t>(pos - data());
    new (open_gap(at, 1, sizeof(T))) T(value);
  }

 private:
  static void relocate(void* to, void* from, std::size_t n) {
    T* t = static_cast<T*>(to);
    T* f = static_cast<T*>(from);
    static_assert(noexcept(T(static_cast<T&&>(*f))), "growth must not throw halfway");
    for (std::size_t i = 0; i < n; ++i) {
      new (t + i) T(static_cast<T&&>(f[i]));
      f[i].~T();
    }
  }
  static Relocate relocator() {
    if constexpr (MEMCPY_SAFE<T>) {
      return nullptr;
    } else {
      return &relocate;
    }
  }
  // Destroys the elements from `from` on.
  void destroy(std::size_t from) {
    if constexpr (!MEMCPY_SAFE<T>) {  // trivially copyable types have trivial destructors
      for (std::size_t i = from; i < size_; ++i) data()[i].~T();
    }
    size_ = static_cast<std::uint32_t>(from);
  }
  void grow_and_push(T&& value) {
    T kept(static_cast<T&&>(value));  // first: `value` may be an element, which growth moves
    reserve_extra(1, sizeof(T), relocator());
    new (end()) T(static_cast<T&&>(kept));
    ++size_;
  }
};

template <class T>
void Vec<T>::append(const T* first, const T* last) {
  std::size_t n = static_cast<std::size_t>(last - first);
  if constexpr (MEMCPY_SAFE<T>) {
    if (n != 0) append_bytes(first, n, sizeof(T));
  } else {
    if (n > cap_ - size_ && owns(first, sizeof(T))) {
      Vec copy(*this);  // growth would move the elements being copied
      return append(copy.begin() + (first - begin()), copy.begin() + (last - begin()));
    }
    reserve_extra(n, sizeof(T), relocator());
    for (; first != last; ++first, ++size_) new (end()) T(*first);
  }
}

}  // namespace fw
