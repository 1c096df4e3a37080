// Tokens and token streams: the vocabulary shared by the bridge, the parser and the templates.
//
// A stream is one flat vector of tokens in pre-order. A group token is followed by its contents
// and records in `size` how many tokens its whole tree covers (itself included), so a subtree is
// a contiguous slice: skipping a tree is `i += size`, copying it is a slice copy, and a cursor is
// a plain index. Leaves have size 1.
#pragma once

#include <cstdint>

#include "../base/text.hpp"
#include "../base/vec.hpp"

namespace fw::syntax {

// A span is an opaque handle: an index into the bridge's table of compiler spans (or, for text
// lexed by the tests, into a SourceMap). 0 is the call site.
using Span = std::uint32_t;
constexpr Span CALL_SITE = 0;

// Marks a token that no input token stands behind, so the bridge must create it.
constexpr std::uint32_t NO_ORIGIN = UINT32_MAX;

enum class TokenKind : std::uint8_t { Group, Ident, Punct, Literal };
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

// How the bridge creates a new literal: `Written` literals are only ever copies of input tokens
// (or lexed text); new strings are made from their value, new integers from their digits.
enum class LiteralForm : std::uint8_t { Written, String, Integer };

struct Token {
  TokenKind kind = TokenKind::Punct;
  Delimiter delimiter = Delimiter::None;     // groups
  Spacing spacing = Spacing::Alone;          // puncts
  LiteralForm form = LiteralForm::Written;   // literals
  bool raw = false;                          // idents written with `r#`
  char ch = 0;                               // puncts
  std::uint32_t size = 1;                    // tokens in this tree, itself included
  Span span = CALL_SITE;                     // groups: the whole group
  Span open = CALL_SITE, close = CALL_SITE;  // groups: the delimiters
  std::uint32_t origin = NO_ORIGIN;          // the input leaf this token is an unchanged copy of
  // A copy of an input leaf: the span whose location it takes, keeping its own resolution; on
  // CALL_SITE it keeps its own location too.
  Span located = CALL_SITE;
  // Idents: the name without `r#`. Written literals: the text as written. String literals: the
  // value (unescaped). Integer literals: the decimal digits. A view, so that copying a token
  // copies no text: into the input buffer, a template's literal or the derive's arena.
  Str text;

  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delimiter == d; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && ch == c; }
  // A plain (non-raw) identifier with exactly this text.
  bool is_keyword(Str t) const { return kind == TokenKind::Ident && !raw && text == t; }
};

// `t` where the user wrote `at`: a created token takes the span, a copy of an input leaf only its
// location, so that it still resolves as written (a field's name from another macro).
Token located_at(Token t, Span at);

static_assert(MEMCPY_SAFE<Token>, "a token is copied as bytes: its text is a view");

// [begin, end) of a stream: always a run of whole trees at one nesting level.
struct TokenRange {
  std::uint32_t begin = 0, end = 0;
  bool empty() const { return begin == end; }
};

class TokenStream {
 public:
  Vec<Token> tokens;

  bool empty() const { return tokens.empty(); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(tokens.size()); }
  const Token& operator[](std::uint32_t i) const { return tokens[i]; }

  // Builders. Leaves carry NO_ORIGIN: they are new tokens. Texts are taken as views, so they
  // must outlive the stream: a literal, another token's text, or text kept in the arena.
  void ident(Str name, Span span = CALL_SITE, bool raw = false);
  void punct(char c, Spacing spacing = Spacing::Alone, Span span = CALL_SITE);
  // Appends each character of `op` as a punct, all but the last joint (`::`, `->`, `=>`).
  void op(Str op, Span span = CALL_SITE);
  void string_literal(Str value, Span span = CALL_SITE);
  void integer_literal(std::uint64_t value, Span span = CALL_SITE);
  // Opens a group whose contents are appended next; returns the handle for close_group.
  std::uint32_t open_group(Delimiter d, Span span = CALL_SITE);
  void close_group(std::uint32_t handle);

  // Copies. Origins are kept, so unchanged input tokens travel back to the compiler by reference.
  void append(const Token& leaf) { tokens.push_back(leaf); }
  void append_tree(const TokenStream& from, std::uint32_t index);
  void append_range(const TokenStream& from, TokenRange range);
  void append_all(const TokenStream& from);
  // Room for `n` more tokens. It grows to twice what is needed, so that a run of emissions into
  // one stream relocates the tokens already there rarely.
  void reserve_more(std::size_t n);

  // Index of the top-level tree after the one at i.
  std::uint32_t next(std::uint32_t i) const { return i + tokens[i].size; }
  // Number of top-level trees in [begin, end).
  std::uint32_t count_trees(TokenRange range) const;
  // Index of the last top-level tree in a non-empty range.
  std::uint32_t last_tree(TokenRange range) const;
};

// The canonical text: tokens separated by single spaces, a joint punct glued to what follows,
// an empty group as `()`, a non-empty one as `( a b )`; an invisible group prints its contents.
// String literals made from a value print quoted and escaped. It keys bound maps, is the text of
// from-types, and is what the C++ tests compare against.
Text to_string(const TokenStream& ts);
Text to_string(const TokenStream& ts, TokenRange range);

}  // namespace fw::syntax
