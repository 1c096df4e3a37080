// Values of literal tokens, read from their text as written.
#pragma once

#include <cstdint>

#include "../base/opt.hpp"
#include "../base/text.hpp"
#include "token.hpp"

namespace fw::syntax {

enum class LiteralKind : std::uint8_t { String, ByteString, CString, Char, Byte, Integer, Float };

// The kind of a literal token: by its form for new literals, by its text for written ones.
LiteralKind literal_kind(const Token& lit);

// The value of a string literal (normal or raw, escapes resolved), or nothing when the token is
// not a string literal or carries a suffix. A view of the token's text when no escape changes it,
// else kept in the arena.
Opt<Str> string_value(const Token& lit);

struct IntegerParts {
  // Decimal digits of the value, `_` and leading zeros removed (hex/octal/binary converted);
  // empty for a hex, octal or binary value beyond 64 bits. Views of the token's text where they
  // are written so, else kept in the arena.
  Str digits;
  Str suffix;  // `u8`, `i64`, ... or empty
};
// The parts of an integer literal, or nothing when the token is no integer literal.
Opt<IntegerParts> integer_parts(const Token& lit);

// Decimal digits as an unsigned 32-bit value; nothing when empty, not digits, or too large.
Opt<std::uint32_t> parse_u32(Str digits);

// `value` as a Rust string literal: quoted, with `"`, `\` and control characters escaped.
Text quote_string(Str value);

}  // namespace fw::syntax
