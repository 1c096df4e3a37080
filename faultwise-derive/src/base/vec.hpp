// Vec<T>: the core's growable array. The plug-in is compiled in every cold build of a user's
// crate, and std::vector instantiates a few dozen functions for each element type. Vec keeps
// what does not depend on the type (growth, gaps, copies of plain bytes) in VecBase, compiled
// once; an element type adds its one-line accessors and, when memcpy cannot move it, the loops
// that construct and relocate it.
//
// Its storage comes from the derive's arena (arena.hpp), which releases it: a Vec has no
// destructor, and holds only elements that need none (the core's types, all made of Vecs, texts
// and plain values).
//
// Moves are casts, not std::move, which an unoptimised build compiles as one more function per
// type.
//
// Growth follows std::vector's (a push to a full vector doubles it, reserve() is exact). Elements
// are counted in 32 bits: a larger vector is an allocation failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "arena.hpp"
#include "inline.hpp"

namespace fw {

// The compilers' own traits rather than <type_traits>, whose traits instantiate a dozen helper
// classes for each element type; the std traits are made of these. GCC spells the second in its
// older form, which newer Clangs deprecate.
//
// Types whose bytes can be copied, and moved, with memcpy.
template <class T>
constexpr bool MEMCPY_SAFE = __is_trivially_copyable(T);
// Types that need no destruction: what a Vec or an Opt may hold.
#if defined(__clang__) || defined(_MSC_VER)
template <class T>
constexpr bool NEEDS_NO_DESTRUCTION = __is_trivially_destructible(T);
#else
template <class T>
constexpr bool NEEDS_NO_DESTRUCTION = __has_trivial_destructor(T);
#endif

// The untyped half of Vec<T>: storage in the arena for cap_ elements of the caller's element
// size, of which the first size_ are live.
class VecBase {
 public:
  FW_INLINE std::size_t size() const { return size_; }
  FW_INLINE bool empty() const { return size_ == 0; }
  FW_INLINE std::size_t capacity() const { return cap_; }

 protected:
  // Moves n elements from `from` to the uninitialised `to`, leaving the moved-from ones behind;
  // null where memcpy does it.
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
  // Grows a full vector by one element's room and returns where `value`, which may be one of its
  // elements, is then.
  const void* grow_for(const void* value, std::size_t elem, Relocate relocate);

  void* data_ = nullptr;
  std::uint32_t size_ = 0, cap_ = 0;

 private:
  void grow(std::size_t extra, std::size_t elem, Relocate relocate);
};

template <class T>
class Vec : public VecBase {
 public:
  Vec() = default;
  Vec(const Vec& other) : VecBase() { append(other.begin(), other.end()); }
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
  void clear() { size_ = 0; }
  void pop_back() { --size_; }

  // `value` may be an element of this vector.
  void push_back(const T& value) {
    const T* from = size_ != cap_ ? &value : grown_for(&value);
    new (end()) T(*from);
    ++size_;
  }
  void push_back(T&& value) {
    // No const object, wherever it now lies.
    T* from = const_cast<T*>(size_ != cap_ ? &value : grown_for(&value));
    new (end()) T(static_cast<T&&>(*from));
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
  // Grows a full vector for one more element and returns where `value` is then: growth moves the
  // elements, and `value` may be one of them. The work is VecBase's, compiled once for every type.
  const T* grown_for(const T* value) {
    return static_cast<const T*>(grow_for(value, sizeof(T), relocator()));
  }
  static void relocate(void* to, void* from, std::size_t n) {
    T* t = static_cast<T*>(to);
    T* f = static_cast<T*>(from);
    static_assert(noexcept(T(static_cast<T&&>(*f))), "growth must not throw halfway");
    for (std::size_t i = 0; i < n; ++i) new (t + i) T(static_cast<T&&>(f[i]));
  }
  // Every growth asks for it, with T complete by then (the tree's types hold Vecs of themselves).
  static Relocate relocator() {
    static_assert(NEEDS_NO_DESTRUCTION<T>, "a Vec never destroys its elements");
    static_assert(alignof(T) <= ARENA_ALIGN, "the arena aligns no further");
    if constexpr (MEMCPY_SAFE<T>) {
      return nullptr;
    } else {
      return &relocate;
    }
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
