// ASCII character classes shared by the lexer, the literal readers, the format-string reader and
// the wire's text runs. Inlined even unoptimised: they run per character.
#pragma once

#include "../base/inline.hpp"

namespace fw::syntax {

FW_INLINE inline bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
FW_INLINE inline bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace fw::syntax
