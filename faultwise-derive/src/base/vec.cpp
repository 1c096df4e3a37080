// The untyped half of Vec<T>: allocation, growth and byte moves, compiled once for every type.
#include "vec.hpp"

#include <cstdint>
#include <cstring>
#include <new>

#include "arena.hpp"

namespace fw {

void VecBase::reserve_exact(std::size_t n, std::size_t elem, Relocate relocate) {
  if (n <= cap_) return;
  // Beyond 32-bit counts it fails as an allocation does, which the C entry reports.
  if (n > UINT32_MAX || n > SIZE_MAX / elem) throw std::bad_alloc();
  // The arena's newest block grows where it lies; any other moves, and its old storage stays
  // behind until the arena goes.
  if (data_ == nullptr || !extend(data_, cap_ * elem, (n - cap_) * elem)) {
    void* fresh = allocate(n * elem);
    if (size_ != 0) {
      if (relocate != nullptr) {
        relocate(fresh, data_, size_);
      } else {
        std::memcpy(fresh, data_, size_ * elem);
      }
    }
    data_ = fresh;
  }
  cap_ = static_cast<std::uint32_t>(n);
}

void VecBase::grow(std::size_t extra, std::size_t elem, Relocate relocate) {
  std::size_t size = size_;
  reserve_exact(size + (extra > size ? extra : size), elem, relocate);
}

void VecBase::append_bytes(const void* from, std::size_t n, std::size_t elem) {
  if (n > cap_ - size_) {
    // Growth moves the bytes `from` may point into; they keep their offset.
    std::size_t offset = 0;
    bool inside = owns(from, elem);
    if (inside)
      offset = static_cast<std::size_t>(static_cast<const char*>(from) -
                                        static_cast<const char*>(data_));
    grow(n, elem, nullptr);
    if (inside) from = static_cast<const char*>(data_) + offset;
  }
  std::memcpy(static_cast<char*>(data_) + size_ * elem, from, n * elem);
  size_ += static_cast<std::uint32_t>(n);
}

void* VecBase::open_gap(std::size_t at, std::size_t n, std::size_t elem) {
  reserve_extra(n, elem, nullptr);
  char* gap = static_cast<char*>(data_) + at * elem;
  std::memmove(gap + n * elem, gap, (size_ - at) * elem);
  size_ += static_cast<std::uint32_t>(n);
  return gap;
}

void VecBase::resize_bytes(std::size_t n, std::size_t elem) {
  reserve_exact(n, elem, nullptr);
  if (n > size_) std::memset(static_cast<char*>(data_) + size_ * elem, 0, (n - size_) * elem);
  size_ = static_cast<std::uint32_t>(n);
}

const void* VecBase::grow_for(const void* value, std::size_t elem, Relocate relocate) {
  bool inside = owns(value, elem);
  std::size_t offset = inside ? static_cast<std::size_t>(static_cast<const char*>(value) -
                                                         static_cast<const char*>(data_))
                              : 0;
  grow(1, elem, relocate);
  return inside ? static_cast<const char*>(data_) + offset : value;
}

bool VecBase::owns(const void* p, std::size_t elem) const {
  auto at = reinterpret_cast<std::uintptr_t>(p);
  auto begin = reinterpret_cast<std::uintptr_t>(data_);
  return at >= begin && at < begin + std::uintptr_t{size_} * elem;
}

}  // namespace fw
