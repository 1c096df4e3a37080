// The wire codec. Decoding trusts nothing: the buffer comes from another language, so every
// length, tag and count is checked before it is used, and nesting is tracked on an explicit stack
// rather than by recursion, because inputs may nest groups thousands of levels deep.
#include "wire.hpp"

#include <cstring>

#include "syntax/error.hpp"

namespace fw {
namespace {

using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

enum Tag : std::uint8_t { GROUP, IDENT, PUNCT, LITERAL, STRING, INTEGER, REF };

// The characters the compiler gives punctuation tokens.
bool is_punct_char(std::uint8_t c) {
  static constexpr Str PUNCT_CHARS = "=<>!~+-*/%^&|@.,;:#$?'";
  return c != 0 && PUNCT_CHARS.contains(static_cast<char>(c));
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t len) : data_(data), left_(len) {}

  bool at_end() const { return left_ == 0; }
  bool u8(std::uint8_t& out) {
    if (left_ < 1) return false;
    out = *data_;
    advance(1);
    return true;
  }
  bool u32(std::uint32_t& out) {
    if (left_ < 4) return false;
    out = std::uint32_t{data_[0]} | std::uint32_t{data_[1]} << 8 | std::uint32_t{data_[2]} << 16 |
          std::uint32_t{data_[3]} << 24;
    advance(4);
    return true;
  }
  bool flag(bool& out) {
    std::uint8_t b = 0;
    if (!u8(b) || b > 1) return false;
    out = b == 1;
    return true;
  }
  // A u32 length and that many bytes, viewed in the buffer; never empty, as no token has empty
  // text.
  bool text(Str& out) {
    std::uint32_t len = 0;
    if (!u32(len) || len == 0 || len > left_) return false;
    out = Str(reinterpret_cast<const char*>(data_), len);
    advance(len);
    return true;
  }

 private:
  void advance(std::size_t n) {
    data_ += n;
    left_ -= n;
  }
  const std::uint8_t* data_;
  std::size_t left_;
};

bool read_group(Reader& r, Token& t, std::uint32_t& children) {
  std::uint8_t delimiter = 0;
  if (!r.u8(delimiter) || delimiter > static_cast<std::uint8_t>(syntax::Delimiter::None))
    return false;
  t.kind = TokenKind::Group;
  t.delimiter = static_cast<syntax::Delimiter>(delimiter);
  return r.u32(t.span) && r.u32(t.open) && r.u32(t.close) && r.u32(children);
}

bool read_leaf(Reader& r, std::uint8_t tag, Token& t) {
  switch (tag) {
    case IDENT:
      t.kind = TokenKind::Ident;
      return r.flag(t.raw) && r.u32(t.span) && r.text(t.text);
    case PUNCT: {
      std::uint8_t ch = 0;
      bool joint = false;
      if (!r.u8(ch) || !is_punct_char(ch) || !r.flag(joint) || !r.u32(t.span)) return false;
      t.kind = TokenKind::Punct;
      t.ch = static_cast<char>(ch);
      t.spacing = joint ? syntax::Spacing::Joint : syntax::Spacing::Alone;
      return true;
    }
    case LITERAL:
      t.kind = TokenKind::Literal;
      return r.u32(t.span) && r.text(t.text);
    default:
      return false;
  }
}

// A group still being read: where its token is, and how many child trees are still to come.
struct OpenGroup {
  std::uint32_t index;
  std::uint32_t remaining;
};

void close_finished(TokenStream& ts, Vec<OpenGroup>& open) {
  while (!open.empty() && open.back().remaining == 0) {
    ts.tokens[open.back().index].size = ts.size() - open.back().index;
    open.pop_back();
  }
}

// The encoder sizes the whole output first and then writes through a pointer: growing a vector
// record by record costs more, in an unoptimised build, than everything else it does.
std::size_t record_size(const Token& t) {
  if (t.kind == TokenKind::Group) return 18;
  if (t.origin != syntax::NO_ORIGIN) return 5;
  switch (t.kind) {
    case TokenKind::Ident:
      return 10 + t.text.size();
    case TokenKind::Punct:
      return 7;
    default:
      return 9 + t.text.size();
  }
}

std::uint8_t* put_u8(std::uint8_t* p, std::uint8_t v) {
  *p = v;
  return p + 1;
}
std::uint8_t* put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
  return p + 4;
}
std::uint8_t* put_text(std::uint8_t* p, Str text) {
  p = put_u32(p, static_cast<std::uint32_t>(text.size()));
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// Direct children of the group at i. A size that overruns the stream or its group is a bug of
// the code that built it; it must not become an out-of-bounds read.
std::uint32_t child_count(const TokenStream& ts, std::uint32_t i) {
  std::uint64_t end = std::uint64_t{i} + ts[i].size;
  if (ts[i].size == 0 || end > ts.size()) throw syntax::InternalError{};
  std::uint32_t count = 0;
  for (std::uint64_t j = i + 1; j < end; j += ts[static_cast<std::uint32_t>(j)].size) {
    const Token& child = ts[static_cast<std::uint32_t>(j)];
    if (child.size == 0 || j + child.size > end) throw syntax::InternalError{};
    ++count;
  }
  return count;
}

std::uint8_t* encode_leaf(std::uint8_t* p, const Token& t) {
  if (t.origin != syntax::NO_ORIGIN) return put_u32(put_u8(p, REF), t.origin);
  switch (t.kind) {
    case TokenKind::Ident:
      p = put_u8(put_u8(p, IDENT), t.raw ? 1 : 0);
      return put_text(put_u32(p, t.span), t.text);
    case TokenKind::Punct:
      p = put_u8(put_u8(p, PUNCT), static_cast<std::uint8_t>(t.ch));
      return put_u32(put_u8(p, t.spacing == syntax::Spacing::Joint ? 1 : 0), t.span);
    case TokenKind::Literal: {
      static constexpr std::uint8_t LITERAL_TAGS[] = {LITERAL, STRING, INTEGER};
      p = put_u8(p, LITERAL_TAGS[static_cast<int>(t.form)]);
      return put_text(put_u32(p, t.span), t.text);
    }
    case TokenKind::Group:
      break;
  }
  throw syntax::InternalError{};
}

std::uint8_t* encode_group(std::uint8_t* p, const TokenStream& ts, std::uint32_t i) {
  const Token& t = ts[i];
  p = put_u8(put_u8(p, GROUP), static_cast<std::uint8_t>(t.delimiter));
  p = put_u32(put_u32(put_u32(p, t.span), t.open), t.close);
  return put_u32(p, child_count(ts, i));
}

}  // namespace

Opt<TokenStream> decode_input(const std::uint8_t* data, std::size_t len) {
  if (data == nullptr && len != 0) return {};
  Reader r(data, len);
  TokenStream ts;
  // The shortest record is 7 bytes, so this is room for every token at once.
  ts.tokens.reserve(len / 7);
  Vec<OpenGroup> open;
  std::uint32_t leaves = 0;
  while (!r.at_end()) {
    std::uint8_t tag = 0;
    Token t;
    r.u8(tag);
    if (!open.empty()) --open.back().remaining;
    if (tag == GROUP) {
      std::uint32_t children = 0;
      if (!read_group(r, t, children)) return {};
      open.push_back({ts.size(), children});
      ts.tokens.push_back(std::move(t));
    } else {
      if (!read_leaf(r, tag, t)) return {};
      t.origin = leaves++;
      ts.tokens.push_back(std::move(t));
    }
    close_finished(ts, open);
  }
  // A group that still expects trees claimed more than followed.
  if (!open.empty()) return {};
  return ts;
}

Vec<std::uint8_t> encode_output(const TokenStream& ts) {
  const Token* tokens = ts.tokens.data();
  const std::uint32_t n = ts.size();
  std::size_t size = 0;
  for (std::uint32_t i = 0; i < n; ++i) size += record_size(tokens[i]);
  Vec<std::uint8_t> out;
  out.resize(size);
  std::uint8_t* p = out.data();
  for (std::uint32_t i = 0; i < n; ++i) {
    p = tokens[i].kind == TokenKind::Group ? encode_group(p, ts, i) : encode_leaf(p, tokens[i]);
  }
  return out;
}

}  // namespace fw
