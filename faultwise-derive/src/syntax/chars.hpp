// ASCII character classes shared by the lexer, the literal readers and the format-string reader.
#pragma once

namespace fw::syntax {

inline bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
inline bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace fw::syntax
