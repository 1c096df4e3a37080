// Opt<T>: a value or nothing, for the core's optional members and results. std::optional builds
// each type from several layers of base classes, every one a function to compile in each cold
// build of a user's crate; this is one layer. Like a Vec, it holds only values that need no
// destruction (vec.hpp), and so has no destructor.
#pragma once

#include <new>

#include "inline.hpp"
#include "vec.hpp"

namespace fw {

template <class T>
class Opt {
  static_assert(NEEDS_NO_DESTRUCTION<T>, "an Opt never destroys its value");

 public:
  Opt() {}
  Opt(const T& value) { put(value); }  // implicit, so that `return value;` reads as it does
  Opt(T&& value) { put(static_cast<T&&>(value)); }
  Opt(const Opt& other) {
    if (other.has_) put(other.value_);
  }
  Opt(Opt&& other) noexcept {
    if (other.has_) put(static_cast<T&&>(other.value_));
  }
  Opt& operator=(const Opt& other) {
    if (this != &other) {
      reset();
      if (other.has_) put(other.value_);
    }
    return *this;
  }
  Opt& operator=(Opt&& other) noexcept {
    if (this != &other) {
      reset();
      if (other.has_) put(static_cast<T&&>(other.value_));
    }
    return *this;
  }

  FW_INLINE bool has_value() const { return has_; }
  FW_INLINE explicit operator bool() const { return has_; }
  // Require has_value().
  FW_INLINE T& operator*() { return value_; }
  FW_INLINE const T& operator*() const { return value_; }
  FW_INLINE T* operator->() { return &value_; }
  FW_INLINE const T* operator->() const { return &value_; }
  T value_or(T fallback) const { return has_ ? value_ : fallback; }

  // Replaces any value with one built from `args`.
  template <class... Args>
  T& emplace(Args&&... args) {
    new (&value_) T(static_cast<Args&&>(args)...);
    has_ = true;
    return value_;
  }
  void reset() noexcept { has_ = false; }

 private:
  // Casts rather than std::move and std::forward, and these two rather than emplace: each is
  // otherwise one more function per type to compile in an unoptimised build. put(T&&) and
  // reset() are noexcept as the moves that call them are: a noexcept function guards each call
  // that may throw with a handler that terminates.
  void put(const T& value) {
    new (&value_) T(value);
    has_ = true;
  }
  void put(T&& value) noexcept {
    new (&value_) T(static_cast<T&&>(value));
    has_ = true;
  }

  union {
    T value_;
  };
  bool has_ = false;
};

}  // namespace fw
