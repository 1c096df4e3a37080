// Helpers for the C++ tests: Rust text in, canonical token text or a located diagnostic out.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "base/opt.hpp"
#include "base/text.hpp"
#include "base/vec.hpp"
#include "syntax/error.hpp"
#include "syntax/lexer.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace fw {

// An Opt compares as a std::optional does: equal to a value when it holds an equal one.
template <class T, class U>
bool operator==(const Opt<T>& opt, const U& value) {
  return opt && *opt == value;
}

// The core's texts beside std::string, which the tests build, compare and print.
inline std::string str(Str s) {
  return std::string(s.data(), s.size());
}
inline std::string str(const Text& t) {
  return str(t.view());
}
inline bool operator==(Str a, const char* b) {
  return str(a) == b;
}
inline bool operator==(Str a, const std::string& b) {
  return str(a) == b;
}
inline bool operator!=(Str a, const char* b) {
  return !(a == b);
}
inline bool operator!=(Str a, const std::string& b) {
  return !(a == b);
}
inline bool operator==(const Text& a, const char* b) {
  return str(a) == b;
}
inline bool operator==(const Text& a, const std::string& b) {
  return str(a) == b;
}
inline std::string operator+(const std::string& a, Str b) {
  return a + str(b);
}
inline std::string operator+(const char* a, Str b) {
  return a + str(b);
}
inline std::string operator+(Str a, const char* b) {
  return str(a) + b;
}
inline std::string operator+(const std::string& a, const Text& b) {
  return a + str(b);
}
inline std::string operator+(const char* a, const Text& b) {
  return a + str(b);
}
inline std::ostream& operator<<(std::ostream& out, Str s) {
  return out << str(s);
}
inline std::ostream& operator<<(std::ostream& out, const Text& t) {
  return out << str(t);
}

}  // namespace fw

namespace fw::test {

// Element i, checked as std::vector::at checks it.
template <class T>
const T& at(const Vec<T>& v, std::size_t i) {
  if (i >= v.size()) throw std::out_of_range("index " + std::to_string(i));
  return v[i];
}

// A Vec's elements in a std::vector, which the tests compare and print.
template <class T>
std::vector<T> to_std(const Vec<T>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// `text` kept for the rest of the test run, which its tokens may view.
Str kept(std::string_view text);

// Lexes `text` as syntax::lex does, from a kept copy: the tokens outlive the caller's string.
syntax::TokenStream lex(std::string_view text, syntax::SourceMap* map = nullptr,
                        syntax::Span span = syntax::CALL_SITE);

// Lexed text with a source map, so spans can be turned back into line:column.
struct Source {
  syntax::SourceMap map;
  syntax::TokenStream tokens;
  explicit Source(std::string_view text);
  // "line:column" of a span.
  std::string at(syntax::Span span) const;
};

// Lexed text parsed as a derive input; the input's spans resolve through `src`.
struct Item {
  Source src;
  syntax::DeriveInput input;
  explicit Item(std::string_view text);
};

// One message of an error as "start_line:start_col-end_line:end_col: text".
std::string located(const Source& src, const syntax::Message& m);
// Every message of the error, one per line.
std::string located(const Source& src, const syntax::Error& e);

// Lexed `text` where each `__G__(...)` stands for an invisible group holding the parenthesis's
// contents, as a declarative macro hands on its fragments; `__G__(__G__(x))` nests them.
syntax::TokenStream lex_invisible(std::string_view text);

// The canonical text of Rust text, so that expectations can be written as Rust.
std::string canon(std::string_view text);

// The canonical text of what `fw::derive_error` gives for `text`.
std::string expand(std::string_view text);

}  // namespace fw::test
