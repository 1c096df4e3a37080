// A set kept in plain vectors. The plug-in is compiled in every cold build of a user's crate,
// and the node-based containers cost far more to parse and instantiate than the small sets we
// keep.
#pragma once

#include <cstddef>
#include <cstdint>

#include "move.hpp"
#include "vec.hpp"

namespace fw {

// A (key, value) element of a set, ordered by key, then value: the sets look an entry up by its
// key alone (lower_bound). Not std::pair, which would bring in <utility> (see base/move.hpp).
template <class A, class B>
struct Pair {
  A first;
  B second;

  friend bool operator<(const Pair& x, const Pair& y) {
    return x.first < y.first || (!(y.first < x.first) && x.second < y.second);
  }
};

// Elements ordered by `<`, each at most once, iterated in order. The values stay in insertion
// order and a vector of their indices is kept sorted, so an insertion shifts only those indices:
// values arriving in reverse order (ten thousand fields named z to a) stay cheap to insert even
// when the values are strings.
template <class T>
class SortedSet {
 public:
  class const_iterator {
   public:
    const T& operator*() const { return set_->nth(at_); }
    const T* operator->() const { return &**this; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

   private:
    friend class SortedSet;
    const_iterator(const SortedSet* set, std::size_t at) : set_(set), at_(at) {}
    const SortedSet* set_;
    std::size_t at_;
  };

  // Adds `value` unless an equal one is there; true when it was added.
  bool insert(T value) {
    std::size_t at = lower_bound_index(value);
    if (at < order_.size() && !(value < nth(at))) return false;
    order_.insert(order_.begin() + at, static_cast<std::uint32_t>(values_.size()));
    values_.push_back(fw::move(value));
    return true;
  }

  bool contains(const T& value) const {
    std::size_t at = lower_bound_index(value);
    return at < order_.size() && !(value < nth(at));
  }

  // The first element not less than `value`, or end(): finds an entry of a (key, value) pair set
  // by its key alone.
  const_iterator lower_bound(const T& value) const { return {this, lower_bound_index(value)}; }

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, order_.size()}; }
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }

 private:
  // The element at position `at` in sorted order.
  const T& nth(std::size_t at) const { return values_[order_[at]]; }

  std::size_t lower_bound_index(const T& value) const {
    std::size_t low = 0;
    std::size_t high = order_.size();
    while (low < high) {
      std::size_t mid = low + (high - low) / 2;
      if (nth(mid) < value) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

  Vec<T> values_;             // in insertion order
  Vec<std::uint32_t> order_;  // indices into values_, sorted by value
};

}  // namespace fw
