// ASCII character classes shared by the lexer, the literal readers, the format-string reader, the
// doc comment reader and the wire's text runs. Inlined even unoptimised: they run per character.
#pragma once

#include "../base/inline.hpp"

namespace fw::syntax {

FW_INLINE inline bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
FW_INLINE inline bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
FW_INLINE inline bool is_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace fw::syntax
