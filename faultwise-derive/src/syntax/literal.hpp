// Values of literal tokens, read from their text as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../base/opt.hpp"
#include "token.hpp"

namespace fw::syntax {

enum class LiteralKind : std::uint8_t { String, ByteString, CString, Char, Byte, Integer, Float };

// The kind of a literal token: by its form for new literals, by its text for written ones.
LiteralKind literal_kind(const Token& lit);

// The value of a string literal (normal or raw, escapes resolved), or nothing when the token is
// not a string literal or carries a suffix.
Opt<std::string> string_value(const Token& lit);

struct IntegerParts {
  // Decimal digits of the value, `_` removed (hex/octal/binary converted); empty for a hex,
  // octal or binary value beyond 64 bits.
  std::string digits;
  std::string suffix;  // `u8`, `i64`, ... or empty
};
// The parts of an integer literal, or nothing when the token is no integer literal.
Opt<IntegerParts> integer_parts(const Token& lit);

// Decimal digits as an unsigned 32-bit value; nothing when empty, not digits, or too large.
Opt<std::uint32_t> parse_u32(std::string_view digits);

// `value` as a Rust string literal: quoted, with `"`, `\` and control characters escaped.
std::string quote_string(std::string_view value);

}  // namespace fw::syntax
