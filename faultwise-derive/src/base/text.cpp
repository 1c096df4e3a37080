// The byte work of Str and Text, compiled once.
#include "text.hpp"

#include <cstring>

namespace fw {

Str Str::of_c_string(const char* s) {
  return Str(s, std::strlen(s));
}

// Requires `pos` to be at most the length, since `left` is unsigned and would wrap; a count past
// the end is cut to what remains.
Str Str::substr(std::size_t pos, std::size_t n) const {
  std::size_t left = size_ - pos;
  return Str(data_ + pos, n < left ? n : left);
}

bool Str::starts_with(Str prefix) const {
  return prefix.size_ <= size_ && substr(0, prefix.size_) == prefix;
}

std::size_t Str::find(char c, std::size_t from) const {
  for (std::size_t i = from; i < size_; ++i) {
    if (data_[i] == c) return i;
  }
  return NPOS;
}

std::size_t Str::find(Str s, std::size_t from) const {
  if (s.size_ > size_) return NPOS;
  // An empty `s` matches at `from` itself, as long as `from` is not past the end.
  for (std::size_t i = from; i + s.size_ <= size_; ++i) {
    if (substr(i, s.size_) == s) return i;
  }
  return NPOS;
}

bool operator==(Str a, Str b) {
  // Equal lengths of zero skip memcmp, so a null data pointer never reaches it.
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}

bool operator<(Str a, Str b) {
  std::size_t common = a.size_ < b.size_ ? a.size_ : b.size_;
  int order = common == 0 ? 0 : std::memcmp(a.data_, b.data_, common);
  // On a tie over the common bytes the shorter text sorts first: `ab` before `abc`.
  return order != 0 ? order < 0 : a.size_ < b.size_;
}

// Needs `words` ascending by the `operator<` above; the search narrows to the first entry not
// below `word`.
bool is_in_sorted(Str word, const Str* words, std::size_t n) {
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (words[mid] < word) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < n && words[lo] == word;
}

Text& Text::append_decimal(std::uint64_t value) {
  // Twenty digits hold the largest 64-bit value. They are stored lowest first, 305 as 5, 0, 3,
  // then appended backwards.
  char digits[20];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) chars_.push_back(digits[--n]);
  return *this;
}

}  // namespace fw
