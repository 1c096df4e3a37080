// Values of literal tokens, read from their text as written.
#include "literal.hpp"

#include "../base/arena.hpp"
#include "chars.hpp"

namespace fw::syntax {

namespace {

// The value of a digit in bases up to 16, or 16 for a character that is no digit.
unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 16;
}

// A number is a float when a `.`, an exponent or a float suffix follows its decimal digits.
bool is_float_text(Str t) {
  if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'o' || t[1] == 'b')) return false;
  std::size_t i = 0;
  while (i < t.size() && (is_ascii_digit(t[i]) || t[i] == '_')) ++i;
  Str rest = t.substr(i);
  if (rest.empty()) return false;
  if (rest[0] == '.') return true;
  if (rest[0] == 'e' || rest[0] == 'E') {
    std::size_t j = 1;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
    while (j < rest.size() && rest[j] == '_') ++j;
    if (j < rest.size() && is_ascii_digit(rest[j])) return true;
  }
  return rest == "f32" || rest == "f64";
}

void append_utf8(Text& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_escape_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `\u{...}`: one to six hex digits (with `_`) naming a scalar value. `i` is at the `{`.
bool read_unicode_escape(Str body, std::size_t& i, Text& out) {
  if (i >= body.size() || body[i] != '{') return false;
  std::uint32_t code = 0;
  unsigned digits = 0;
  for (++i; i < body.size() && body[i] != '}'; ++i) {
    if (body[i] == '_') continue;
    unsigned d = digit_value(body[i]);
    if (d >= 16 || ++digits > 6) return false;
    code = code * 16 + d;
  }
  if (i >= body.size() || digits == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return false;
  }
  ++i;
  append_utf8(out, code);
  return true;
}

// Resolves one escape whose backslash is at `i`; moves `i` past it.
bool read_escape(Str body, std::size_t& i, Text& out) {
  ++i;
  if (i >= body.size()) return false;
  char c = body[i++];
  switch (c) {
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case '\\':
      out += '\\';
      return true;
    case '0':
      out += '\0';
      return true;
    case '\'':
      out += '\'';
      return true;
    case '"':
      out += '"';
      return true;
    case 'x': {
      if (i + 2 > body.size()) return false;
      unsigned hi = digit_value(body[i]), lo = digit_value(body[i + 1]);
      if (hi > 7 || lo >= 16) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
      return true;
    }
    case 'u':
      return read_unicode_escape(body, i, out);
    case '\n':  // a line continuation swallows the line break and the indentation after it
      while (i < body.size() && is_escape_whitespace(body[i])) ++i;
      return true;
    default:
      return false;
  }
}

// The value of `"..."` with nothing after the closing quote: the body itself when it has no
// escape.
Opt<Str> cooked_string_value(Str t) {
  std::size_t escape = t.find('\\');
  if (escape == Str::NPOS) {
    std::size_t close = t.find('"', 1);
    if (close + 1 != t.size()) return {};  // unterminated, or a suffix
    return t.substr(1, close - 1);
  }
  Text out;
  std::size_t i = 1;
  while (i < t.size() && t[i] != '"') {
    if (t[i] == '\\') {
      if (!read_escape(t, i, out)) return {};
    } else {
      out += t[i++];
    }
  }
  if (i + 1 != t.size()) return {};  // unterminated, or a suffix
  return keep(out);
}

// The value of `r#"..."#` with nothing after the closing hashes.
Opt<Str> raw_string_value(Str t) {
  std::size_t hashes = 0;
  while (1 + hashes < t.size() && t[1 + hashes] == '#') ++hashes;
  std::size_t open = 1 + hashes;
  if (open >= t.size() || t[open] != '"') return {};
  std::size_t tail = hashes + 1;  // the closing quote and hashes
  if (t.size() < open + 1 + tail) return {};
  Str closing = t.substr(t.size() - tail);
  if (closing[0] != '"') return {};
  for (std::size_t k = 1; k < tail; ++k) {
    if (closing[k] != '#') return {};
  }
  return t.substr(open + 1, t.size() - tail - open - 1);
}

void append_hex_escape(Text& out, std::uint32_t code) {
  static const char HEX[] = "0123456789abcdef";
  out += "\\u{";
  int shift = 28;
  while (shift > 0 && (code >> shift) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out += HEX[(code >> shift) & 0xF];
  out += '}';
}

}  // namespace

LiteralKind literal_kind(const Token& lit) {
  if (lit.form == LiteralForm::String) return LiteralKind::String;
  if (lit.form == LiteralForm::Integer) return LiteralKind::Integer;
  Str t = lit.text;
  if (t.starts_with("b'")) return LiteralKind::Byte;
  if (t.starts_with("b\"") || t.starts_with("br")) return LiteralKind::ByteString;
  if (t.starts_with("c\"") || t.starts_with("cr")) return LiteralKind::CString;
  if (t.starts_with("'")) return LiteralKind::Char;
  if (t.starts_with("\"") || t.starts_with("r")) return LiteralKind::String;
  if (t.starts_with("-")) t.remove_prefix(1);
  return is_float_text(t) ? LiteralKind::Float : LiteralKind::Integer;
}

Opt<Str> string_value(const Token& lit) {
  if (lit.kind != TokenKind::Literal) return {};
  if (lit.form == LiteralForm::String) return lit.text;
  if (lit.form != LiteralForm::Written || literal_kind(lit) != LiteralKind::String) {
    return {};
  }
  Str t = lit.text;
  return t[0] == 'r' ? raw_string_value(t) : cooked_string_value(t);
}

Opt<IntegerParts> integer_parts(const Token& lit) {
  if (lit.kind != TokenKind::Literal || literal_kind(lit) != LiteralKind::Integer) {
    return {};
  }
  if (lit.form == LiteralForm::Integer) return IntegerParts{lit.text, ""};
  Str t = lit.text;
  unsigned base = 10;
  if (t.size() > 1 && t[0] == '0') {
    if (t[1] == 'x') base = 16;
    if (t[1] == 'o') base = 8;
    if (t[1] == 'b') base = 2;
    if (base != 10) t.remove_prefix(2);
  }
  Text digits;
  std::size_t i = 0;
  bool rewritten = false;  // the digits differ from the text
  for (; i < t.size(); ++i) {
    if (t[i] == '_') {
      rewritten = true;
      continue;
    }
    unsigned d = digit_value(t[i]);
    if (d >= (base == 16 ? 16u : 10u)) break;
    if (d >= base) return {};  // `0b2`, `0o9`
    // Leading zeros are dropped, all but a last one.
    if (!(digits.size() == 1 && digits[0] == '0')) {
      digits += t[i];
    } else {
      digits.clear();
      digits += t[i];
      rewritten = true;
    }
  }
  if (digits.empty()) return {};
  Str suffix = t.substr(i);
  if (base == 10) {
    // Most are written plain (`0`, `12`), and then the digits are the text itself.
    return IntegerParts{rewritten ? keep(digits) : t.substr(0, digits.size()), suffix};
  }
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    unsigned d = digit_value(digits[k]);
    // Well formed, just wider than any value its users take: no digits says "too large".
    if (value > (UINT64_MAX - d) / base) return IntegerParts{"", suffix};
    value = value * base + d;
  }
  return IntegerParts{keep(Text().append_decimal(value)), suffix};
}

Opt<std::uint32_t> parse_u32(Str digits) {
  if (digits.empty()) return {};
  std::uint64_t value = 0;
  for (char c : digits) {
    if (!is_ascii_digit(c)) return {};
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > UINT32_MAX) return {};
  }
  return static_cast<std::uint32_t>(value);
}

Text quote_string(Str value) {
  Text out("\"");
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
  out += '"';
  return out;
}

}  // namespace fw::syntax
