// The wire codec. Decoding trusts nothing: the buffer comes from another language, so every
// length, tag and count is checked before it is used, and nesting is tracked on an explicit stack
// rather than by recursion, because inputs may nest groups thousands of levels deep.
#include "wire.hpp"

#include <cstring>
#include <new>

#include "base/inline.hpp"
#include "syntax/chars.hpp"
#include "syntax/error.hpp"
#include "syntax/literal.hpp"

namespace fw {
namespace {

using syntax::Token;
using syntax::TokenKind;
using syntax::TokenStream;

enum Tag : std::uint8_t { GROUP, IDENT, PUNCT, LITERAL, STRING, INTEGER, REF, TEXT, REF_AT };

// A set of ASCII characters as two 64-bit masks: a check per input punct costs a shift.
class CharSet {
 public:
  constexpr explicit CharSet(const char* chars) {
    for (; *chars != 0; ++chars) {
      const unsigned c = static_cast<unsigned char>(*chars);
      (c < 64 ? low_ : high_) |= std::uint64_t{1} << (c % 64);
    }
  }
  FW_INLINE bool contains(std::uint8_t c) const {
    return c < 64 ? (low_ >> c & 1) != 0 : c < 128 && (high_ >> (c - 64) & 1) != 0;
  }

 private:
  std::uint64_t low_ = 0, high_ = 0;
};

// The characters the compiler gives punctuation tokens.
constexpr CharSet PUNCT_CHARS("=<>!~+-*/%^&|@.,;:#$?'");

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
      if (!r.u8(ch) || !PUNCT_CHARS.contains(ch) || !r.flag(joint) || !r.u32(t.span)) return false;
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

// Text runs. rustc gives every token parsed from a proc macro's text the call-site span, so a
// created call-site token can travel as text when its text lexes back to exactly that token:
// the same kind, text and spacing. What decides that for a leaf alone is here; a joint punct
// also needs its next sibling in the same run (joins), and a group everything it contains.
//
// Identifiers go as text only when plain ASCII names (the compiler's constructor normalises
// others); strings only with ASCII values, which quote_string escapes exactly as the compiler's
// own string constructor does; never a written literal with a sign, which parses as two tokens,
// nor a `'` that no name follows, which would open a character literal.
bool is_text_name(const char* name, std::size_t len) {
  if (len == 0 || syntax::is_ascii_digit(name[0])) return false;
  for (std::size_t i = 0; i < len; ++i) {
    char c = name[i];
    if (!(c == '_' || syntax::is_ascii_letter(c) || syntax::is_ascii_digit(c))) return false;
  }
  return true;
}

// For a created leaf on the call site.
bool is_text_leaf(const Token& t) {
  const char* text = t.text.data();
  const std::size_t len = t.text.size();
  switch (t.kind) {
    case TokenKind::Ident:
      return is_text_name(text, len);
    case TokenKind::Punct:
      return t.ch != '\'' || t.spacing == syntax::Spacing::Joint;
    case TokenKind::Literal:
      if (len == 0) return false;
      if (t.form == syntax::LiteralForm::Written) return text[0] != '-';
      for (std::size_t i = 0; i < len; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
      }
      return true;
    case TokenKind::Group:
      break;
  }
  return false;
}

// Whether the joint punct `t`, written right before its next sibling `next`, stays joint: the
// compiler makes a punct joint only before another punct, and never before a lifetime's `'`;
// `'` goes before a plain name, as in a lifetime. `//` and `/*` open comments, and edition
// 2024 reserves `##`.
bool joins(const Token& t, const Token& next) {
  if (t.ch == '\'') return next.kind == TokenKind::Ident && !next.raw;
  if (next.kind != TokenKind::Punct || next.ch == '\'') return false;
  if (t.ch == '/') return next.ch != '/' && next.ch != '*';
  return t.ch != '#' || next.ch != '#';
}

FW_INLINE inline bool is_joint(const Token& t) {
  return t.kind == TokenKind::Punct && t.spacing == syntax::Spacing::Joint;
}

// The encoder sizes the whole output first and then writes through a pointer: growing a vector
// record by record costs more, in an unoptimised build, than everything else it does. Text is
// sized by its longest form: a string escapes a byte in at most 6 (`\u{7f}`); each token adds
// a space (a group two), and may open a Text record: its header and a leading space. Counted in
// 64 bits: where size_t has 32, a long literal's six bytes per byte could wrap it to a short
// buffer.
FW_INLINE inline std::uint64_t record_size(const Token& t) {
  if (t.kind == TokenKind::Group) return 18;
  if (t.origin != syntax::NO_ORIGIN) return t.located == syntax::CALL_SITE ? 5 : 9;
  switch (t.kind) {
    case TokenKind::Ident:
      return 10 + std::uint64_t{t.text.size()};
    case TokenKind::Punct:
      return 7;
    default:
      return 9 + std::uint64_t{t.text.size()};
  }
}

FW_INLINE inline std::uint64_t text_size(const Token& t) {
  constexpr std::uint64_t RUN = 6;
  switch (t.kind) {
    case TokenKind::Ident:
      return RUN + 3 + t.text.size();
    case TokenKind::Literal:
      return RUN + 3 + 6 * std::uint64_t{t.text.size()};
    default:
      return RUN + 3;
  }
}

// Each Text record costs the compiler a parse of its own; a shorter run is cheaper as tokens
// (measured: 5 beat 3 and 9 on a crate of 500 derives).
constexpr std::uint32_t MIN_TEXT_RUN = 5;

// Per token: its tree goes as text; it is the last token of a group.
enum Mark : std::uint8_t { TEXT_TREE = 1, ENDS_GROUP = 2 };

// Marks the trees that go as text (none without `text_runs`) and returns the most bytes that
// the encoding can take. It checks that no group overruns the stream, and encode_output that
// none overruns its enclosing group: either is a bug of the code that built the stream, which
// must not become an out-of-bounds read.
std::uint64_t mark_text_trees(const TokenStream& ts, bool text_runs, std::uint8_t* marks) {
  const Token* tokens = ts.tokens.data();
  const std::uint32_t n = ts.size();
  // A leaf that ends a group has no next sibling.
  for (std::uint32_t i = 0; i < n; ++i) {
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Group) continue;
    if (t.size == 0 || t.size > n - i) throw InternalError{};
    marks[i + t.size - 1] |= ENDS_GROUP;
  }
  // Backward, so that a joint punct sees whether its next sibling goes as text, and a group
  // whether all it contains does (and it is on the call site, all three of its spans; an
  // invisible group has no text at all).
  std::uint64_t size = 0;
  std::uint32_t first_not_text = n;  // after i
  for (std::uint32_t i = n; i-- > 0;) {
    const Token& t = tokens[i];
    bool text = false;
    if (text_runs && t.kind == TokenKind::Group) {
      text = t.delimiter != syntax::Delimiter::None && t.span == syntax::CALL_SITE &&
             t.open == syntax::CALL_SITE && t.close == syntax::CALL_SITE &&
             first_not_text >= i + t.size;
    } else if (text_runs && t.origin == syntax::NO_ORIGIN && t.span == syntax::CALL_SITE &&
               is_text_leaf(t)) {
      text = !is_joint(t) || ((marks[i] & ENDS_GROUP) == 0 && i + 1 < n &&
                              (marks[i + 1] & TEXT_TREE) != 0 && joins(t, tokens[i + 1]));
    }
    size += record_size(t);
    if (text) {
      marks[i] |= TEXT_TREE;
      size += text_size(t);
    } else {
      first_not_text = i;
    }
  }
  return size;
}

FW_INLINE inline std::uint8_t* put_u8(std::uint8_t* p, std::uint8_t v) {
  *p = v;
  return p + 1;
}
FW_INLINE inline std::uint8_t* put_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
  return p + 4;
}
std::uint8_t* put_bytes(std::uint8_t* p, Str bytes) {
  std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}
std::uint8_t* put_text(std::uint8_t* p, Str text) {
  return put_bytes(put_u32(p, static_cast<std::uint32_t>(text.size())), text);
}

// A leaf as source text, then a space unless it is a joint punct, glued to what follows.
std::uint8_t* put_leaf_source(std::uint8_t* p, const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident:
      if (t.raw) p = put_bytes(p, "r#");
      p = put_bytes(p, t.text);
      break;
    case TokenKind::Punct:
      p = put_u8(p, static_cast<std::uint8_t>(t.ch));
      if (t.spacing == syntax::Spacing::Joint) return p;
      break;
    case TokenKind::Literal:
      p = put_bytes(
          p, t.form == syntax::LiteralForm::String ? syntax::quote_string(t.text).view() : t.text);
      break;
    case TokenKind::Group:
      break;
  }
  return put_u8(p, ' ');
}

// The sibling trees [i, end) as source text; `closers` is scratch space for the delimiters still
// to close.
struct Closer {
  std::uint32_t end;
  char ch;
};
// Writes the delimiters of the groups that end at or before `i`.
std::uint8_t* put_closers(std::uint8_t* p, Vec<Closer>& closers, std::uint32_t i) {
  while (!closers.empty() && closers.back().end <= i) {
    p = put_u8(put_u8(p, static_cast<std::uint8_t>(closers.back().ch)), ' ');
    closers.pop_back();
  }
  return p;
}
std::uint8_t* put_source(std::uint8_t* p, const Token* tokens, std::uint32_t i, std::uint32_t end,
                         Vec<Closer>& closers) {
  static constexpr char OPEN[] = "({[", CLOSE[] = ")}]";
  for (; i < end; ++i) {
    p = put_closers(p, closers, i);
    const Token& t = tokens[i];
    if (t.kind != TokenKind::Group) {
      p = put_leaf_source(p, t);
      continue;
    }
    if (!closers.empty() && i + t.size > closers.back().end) throw InternalError{};
    p = put_u8(p, static_cast<std::uint8_t>(OPEN[static_cast<int>(t.delimiter)]));
    closers.push_back({i + t.size, CLOSE[static_cast<int>(t.delimiter)]});
  }
  return put_closers(p, closers, end);
}

std::uint8_t* encode_leaf(std::uint8_t* p, const Token& t) {
  if (t.origin != syntax::NO_ORIGIN) {
    if (t.located == syntax::CALL_SITE) return put_u32(put_u8(p, REF), t.origin);
    return put_u32(put_u32(put_u8(p, REF_AT), t.origin), t.located);
  }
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
  throw InternalError{};
}

// A group record, its child count left for when its children are written.
std::uint8_t* encode_group_head(std::uint8_t* p, const Token& t) {
  p = put_u8(put_u8(p, GROUP), static_cast<std::uint8_t>(t.delimiter));
  return put_u32(put_u32(put_u32(put_u32(p, t.span), t.open), t.close), 0);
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
    r.u8(tag);
    if (!open.empty()) --open.back().remaining;
    // Read in place: an unoptimised build copies a token built aside.
    Token& t = ts.tokens.emplace_back();
    if (tag == GROUP) {
      std::uint32_t children = 0;
      if (!read_group(r, t, children)) return {};
      open.push_back({ts.size() - 1, children});
    } else {
      if (!read_leaf(r, tag, t)) return {};
      t.origin = leaves++;
    }
    close_finished(ts, open);
  }
  // A group that still expects trees claimed more than followed.
  if (!open.empty()) return {};
  return ts;
}

Vec<std::uint8_t> encode_output(const TokenStream& ts, bool text_runs) {
  const Token* tokens = ts.tokens.data();
  const std::uint32_t n = ts.size();
  Vec<std::uint8_t> marks;
  marks.resize(n);
  Vec<std::uint8_t> out;
  const std::uint8_t* mark = marks.data();
  const std::uint64_t most = mark_text_trees(ts, text_runs, marks.data());
  // Past a Vec's 32-bit count, as an allocation fails; also where size_t could not hold it.
  if (most > UINT32_MAX) throw std::bad_alloc();
  out.resize(static_cast<std::size_t>(most));
  std::uint8_t* p = out.data();
  // The groups being written: where each ends, and its record count and where that goes.
  struct Level {
    std::uint32_t end;
    std::uint8_t* count_at;
    std::uint32_t count;
  };
  Vec<Level> levels;
  levels.push_back({n, nullptr, 0});
  Vec<Closer> closers;
  std::uint32_t records_until = 0;  // the trees of a run too short for text end here
  for (std::uint32_t i = 0;;) {
    while (levels.size() > 1 && levels.back().end <= i) {
      put_u32(levels.back().count_at, levels.back().count);
      levels.pop_back();
    }
    if (i >= n) break;
    const Token& t = tokens[i];
    ++levels.back().count;
    if ((mark[i] & TEXT_TREE) != 0 && i >= records_until) {
      const std::uint32_t level_end = levels.back().end;
      std::uint32_t end = i, count = 0;
      while (end < level_end && (mark[end] & TEXT_TREE)) {
        count += tokens[end].size;
        end += tokens[end].size;
      }
      if (end > level_end) throw InternalError{};
      if (count >= MIN_TEXT_RUN) {
        std::uint8_t* run = put_u8(p, TEXT);
        p = run + 4;
        // Text that starts with `#!` would be taken for a shebang line.
        if (t.kind == TokenKind::Punct && t.ch == '#') p = put_u8(p, ' ');
        p = put_source(p, tokens, i, end, closers);
        put_u32(run, static_cast<std::uint32_t>(p - run - 4));
        i = end;
        continue;
      }
      records_until = end;
    }
    if (t.kind == TokenKind::Group) {
      if (i + t.size > levels.back().end) throw InternalError{};
      p = encode_group_head(p, t);
      levels.push_back({i + t.size, p - 4, 0});
    } else {
      p = encode_leaf(p, t);
    }
    ++i;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

}  // namespace fw
