// Helpers for the C++ tests.
#include "support.hpp"

#include "lib.hpp"
#include "syntax/parse.hpp"

namespace fw::test {

namespace {

// The arena of the test run's thread: what the tests lex and derive stays until the run ends.
// Never destroyed, as an arena must not outlive its thread's thread-locals, which end first.
Arena& run_arena = *new Arena;

}  // namespace

Str kept(std::string_view text) {
  return keep(Str(text.data(), text.size()));
}

// Every token text views the kept copy, so a caller may pass a temporary string and drop it at
// once.
syntax::TokenStream lex(std::string_view text, syntax::SourceMap* map, syntax::Span span) {
  return syntax::lex(kept(text), map, span);
}

// This works because `map` is declared before `tokens`: the map exists by the time lexing fills
// it.
Source::Source(std::string_view text) : tokens(lex(text, &map)) {}

Item::Item(std::string_view text) : src(text), input(syntax::parse_derive_input(src.tokens)) {}

std::string Source::at(syntax::Span span) const {
  syntax::SourceMap::Position p = map.at(span);
  return std::to_string(p.line) + ":" + std::to_string(p.column);
}

std::string located(const Source& src, const syntax::Message& m) {
  return src.at(m.start) + "-" + src.at(m.end) + ": " + str(m.text);
}

std::string located(const Source& src, const syntax::Error& e) {
  std::string out;
  for (const syntax::Message& m : e.messages()) {
    // The separator goes before every message but the first, so the result has no trailing
    // newline.
    if (!out.empty()) out += '\n';
    out += located(src, m);
  }
  return out;
}

// Copies the trees of `r` to `out`, recursing into groups. Groups are opened afresh rather than
// appended, because dropping a marker shrinks whatever encloses it: `(__G__(x))` is a group of
// size 4 and comes out with size 3.
static void copy_invisible(const syntax::TokenStream& from, syntax::TokenRange r,
                           syntax::TokenStream& out) {
  for (std::uint32_t i = r.begin; i < r.end; i = from.next(i)) {
    const syntax::Token& t = from[i];
    // A `__G__` without a parenthesis group right after it inside the range stays an ordinary
    // identifier.
    bool marker = t.is_keyword("__G__") && from.next(i) < r.end &&
                  from[from.next(i)].is_group(syntax::Delimiter::Parenthesis);
    // From here `i` names the parenthesis group, so the loop's `next(i)` steps over its contents
    // too.
    if (marker) i = from.next(i);
    if (t.kind != syntax::TokenKind::Group && !marker) {
      out.append(t);
      continue;
    }
    std::uint32_t g = out.open_group(marker ? syntax::Delimiter::None : t.delimiter);
    copy_invisible(from, syntax::TokenRange{i + 1, from.next(i)}, out);
    out.close_group(g);
  }
}

syntax::TokenStream lex_invisible(std::string_view text) {
  syntax::TokenStream from = lex(text), out;
  copy_invisible(from, syntax::TokenRange{0, from.size()}, out);
  return out;
}

std::string canon(std::string_view text) {
  return str(syntax::to_string(lex(text)));
}

std::string expand(std::string_view text) {
  return str(syntax::to_string(fw::derive_error(lex(text))));
}

}  // namespace fw::test
