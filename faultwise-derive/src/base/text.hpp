// Str and Text: the core's texts without <string>, whose headers and instantiations every cold
// build of a user's crate would compile.
//
// A Str views bytes that someone else keeps: the input wire buffer, a string literal, or the
// derive's arena (arena.hpp). It is two words, copied freely, so a token that carries one
// stays trivially copyable. A Text owns a growing buffer, for the texts the core builds: messages,
// canonical text, rewritten format strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "inline.hpp"
#include "vec.hpp"

namespace fw {

class Str {
 public:
  static constexpr std::size_t NPOS = static_cast<std::size_t>(-1);

  constexpr Str() = default;
  constexpr Str(const char* data, std::size_t size) : data_(data), size_(size) {}
  // A string literal, without its terminating NUL. Implicit, so that literals read as texts.
  template <std::size_t N>
  FW_INLINE constexpr Str(const char (&literal)[N]) : data_(literal), size_(N - 1) {}
  // A NUL-terminated string.
  static Str of_c_string(const char* s);

  FW_INLINE const char* data() const { return data_; }
  FW_INLINE std::size_t size() const { return size_; }
  FW_INLINE bool empty() const { return size_ == 0; }
  FW_INLINE const char* begin() const { return data_; }
  FW_INLINE const char* end() const { return data_ + size_; }
  // Unchecked, as std::string_view's.
  FW_INLINE char operator[](std::size_t i) const { return data_[i]; }
  FW_INLINE char back() const { return data_[size_ - 1]; }

  // The bytes from `pos` (at most size()) on, at most n of them.
  Str substr(std::size_t pos, std::size_t n = NPOS) const;
  void remove_prefix(std::size_t n) {
    data_ += n;
    size_ -= n;
  }
  bool starts_with(Str prefix) const;
  // The first position at or after `from` of `c` (of `s`), or NPOS.
  std::size_t find(char c, std::size_t from = 0) const;
  std::size_t find(Str s, std::size_t from = 0) const;
  bool contains(char c) const { return find(c) != NPOS; }

  friend bool operator==(Str a, Str b);
  friend bool operator!=(Str a, Str b) { return !(a == b); }
  // Bytewise, as unsigned chars, a prefix first.
  friend bool operator<(Str a, Str b);

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Whether `word` is one of the n `words`, which are in bytewise order: keyword checks run for
// many tokens, and search by halves rather than compare with every word.
bool is_in_sorted(Str word, const Str* words, std::size_t n);

class Text {
 public:
  Text() = default;
  explicit Text(Str s) { *this += s; }

  // Valid until the text next grows.
  Str view() const { return Str(chars_.data(), chars_.size()); }
  std::size_t size() const { return chars_.size(); }
  bool empty() const { return chars_.empty(); }
  char operator[](std::size_t i) const { return chars_[i]; }
  void clear() { chars_.clear(); }

  Text& operator+=(Str s) {
    chars_.append(s.begin(), s.end());
    return *this;
  }
  Text& operator+=(char c) {
    chars_.push_back(c);
    return *this;
  }
  Text& append_decimal(std::uint64_t value);

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator<(const Text& a, const Text& b) { return a.view() < b.view(); }

 private:
  Vec<char> chars_;
};

}  // namespace fw
