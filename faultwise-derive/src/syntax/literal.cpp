// Values of literal tokens, read from their text as written.
#include "literal.hpp"

#include "error.hpp"

namespace fw::syntax {

namespace {

void append_hex_escape(std::string& out, std::uint32_t code) {
  static const char HEX[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), HEX[code & 0xF]);
    code >>= 4;
  } while (code);
  out += "\\u{" + digits + "}";
}

}  // namespace

LiteralKind literal_kind(const Token&) {
  throw InternalError{};
}
std::optional<std::string> string_value(const Token&) {
  throw InternalError{};
}
std::optional<IntegerParts> integer_parts(const Token&) {
  throw InternalError{};
}
std::optional<std::uint32_t> parse_u32(std::string_view) {
  throw InternalError{};
}

std::string quote_string(std::string_view value) {
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto c = static_cast<unsigned char>(value[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      append_hex_escape(out, c);
    } else if (c == 0xC2 && i + 1 < value.size() &&
               static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(value[i + 1]) <= 0x9F) {
      // U+0080..U+009F are control characters too.
      append_hex_escape(out, static_cast<unsigned char>(value[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace fw::syntax
