// fw::move: std::move without <utility>, the largest standard header the core would include
// (it is parsed in every cold build of a user's crate). Inlined even unoptimised, so it leaves
// no function per type behind.
#pragma once

#include "inline.hpp"

namespace fw {

template <class T>
struct Unreferenced {
  using Type = T;
};
template <class T>
struct Unreferenced<T&> {
  using Type = T;
};

template <class T>
FW_INLINE constexpr typename Unreferenced<T>::Type&& move(T&& value) noexcept {
  return static_cast<typename Unreferenced<T>::Type&&>(value);
}

}  // namespace fw
