// faultwise-expand FILE: shows what the derive makes of every `#[derive(Error)]` item in a Rust
// source file, without a compiler. For each item it prints `// Name` and the canonical text of
// the output; every compile error in that output, and any text that is not Rust tokens, is also
// reported as "file:line:col: message", and makes the exit code 1. Usage errors exit with 2.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "lib.hpp"
#include "syntax/error.hpp"
#include "syntax/lexer.hpp"
#include "syntax/literal.hpp"
#include "syntax/token.hpp"

namespace {

using fw::syntax::Delimiter;
using fw::syntax::Token;
using fw::syntax::TokenKind;
using fw::syntax::TokenRange;
using fw::syntax::TokenStream;

std::string_view view(fw::Str s) {
  return std::string_view(s.data(), s.size());
}

// One item to expand: its tokens from its first outer attribute through its end, and which of
// its attributes is the derive that names us (left out of what the derive sees, as rustc does).
struct Item {
  TokenRange range;
  std::uint32_t derive_attr = 0;
  std::string name;
};

bool is_outer_attr(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  return ts[i].is_punct('#') && ts.next(i) < end && ts[ts.next(i)].is_group(Delimiter::Bracket);
}

bool is_inner_attr(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  if (!ts[i].is_punct('#') || ts.next(i) >= end || !ts[ts.next(i)].is_punct('!')) return false;
  std::uint32_t group = ts.next(ts.next(i));
  return group < end && ts[group].is_group(Delimiter::Bracket);
}

// The path text of a run of tokens with no spaces: `faultwise :: Error` -> "faultwise::Error".
std::string path_text(const TokenStream& ts, std::uint32_t begin, std::uint32_t end) {
  std::string text;
  for (std::uint32_t i = begin; i < end; i = ts.next(i)) {
    if (ts[i].kind == TokenKind::Ident) {
      text += view(ts[i].text);
    } else if (ts[i].kind == TokenKind::Punct) {
      text += ts[i].ch;
    } else {
      text += '?';
    }
  }
  return text;
}

// Whether the bracket group at `bracket` is `derive(...)` with `Error` among its paths.
bool derives_error(const TokenStream& ts, std::uint32_t bracket) {
  std::uint32_t end = bracket + ts[bracket].size;
  std::uint32_t name = bracket + 1;
  if (name >= end || !ts[name].is_keyword("derive")) return false;
  std::uint32_t list = ts.next(name);
  if (list >= end || !ts[list].is_group(Delimiter::Parenthesis)) return false;
  std::uint32_t list_end = list + ts[list].size;
  std::uint32_t start = list + 1;
  for (std::uint32_t i = start;; i = ts.next(i)) {
    bool at_end = i >= list_end;
    if (!at_end && !ts[i].is_punct(',')) continue;
    std::string path = path_text(ts, start, i);
    if (path == "Error" || path == "faultwise::Error" || path == "::faultwise::Error") return true;
    if (at_end) return false;
    start = ts.next(i);
  }
}

// Where the item whose tokens after the attributes start at `i` ends: after the `;` or the body
// braces at this level. Angle brackets are counted so that a braced const argument in the
// generics (`Foo<{ N }>`) is not taken for the body.
std::uint32_t item_end(const TokenStream& ts, std::uint32_t i, std::uint32_t end, Item& item) {
  int angles = 0;
  bool keyword_seen = false;
  bool after_arrow_dash = false;
  for (; i < end; i = ts.next(i)) {
    const Token& t = ts[i];
    if (!keyword_seen &&
        (t.is_keyword("struct") || t.is_keyword("enum") || t.is_keyword("union"))) {
      keyword_seen = true;
      std::uint32_t name = ts.next(i);
      if (name < end && ts[name].kind == TokenKind::Ident) item.name = view(ts[name].text);
    } else if (t.is_punct('<')) {
      ++angles;
    } else if (t.is_punct('>') && !after_arrow_dash && angles > 0) {
      --angles;
    } else if (angles == 0 && (t.is_punct(';') || (keyword_seen && t.is_group(Delimiter::Brace)))) {
      return ts.next(i);
    }
    after_arrow_dash = t.is_punct('-') && t.spacing == fw::syntax::Spacing::Joint;
  }
  return end;
}

// Every derive item among the trees of [begin, end) at one level (not inside groups).
void find_items(const TokenStream& ts, std::uint32_t begin, std::uint32_t end,
                std::vector<Item>& items) {
  std::uint32_t attrs_start = begin;
  bool in_attrs = false;
  Item item;
  bool derive_found = false;
  for (std::uint32_t i = begin; i < end;) {
    if (is_outer_attr(ts, i, end)) {
      if (!in_attrs) attrs_start = i;
      in_attrs = true;
      std::uint32_t bracket = ts.next(i);
      if (!derive_found && derives_error(ts, bracket)) {
        derive_found = true;
        item.derive_attr = i;
      }
      i = ts.next(bracket);
      continue;
    }
    if (is_inner_attr(ts, i, end)) {
      in_attrs = derive_found = false;
      i = ts.next(ts.next(ts.next(i)));
      continue;
    }
    if (derive_found) {
      std::uint32_t after = item_end(ts, i, end, item);
      item.range = TokenRange{attrs_start, after};
      items.push_back(item);
      item = Item{};
      i = after;
    } else {
      i = ts.next(i);
    }
    in_attrs = derive_found = false;
  }
}

// Items at every depth (modules, function bodies), in source order.
std::vector<Item> find_all_items(const TokenStream& ts) {
  std::vector<Item> items;
  find_items(ts, 0, ts.size(), items);
  for (std::uint32_t i = 0; i < ts.size(); ++i) {
    if (ts[i].kind == TokenKind::Group) find_items(ts, i + 1, i + ts[i].size, items);
  }
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.range.begin < b.range.begin; });
  return items;
}

TokenStream derive_input(const TokenStream& ts, const Item& item) {
  TokenStream input;
  std::uint32_t attr_end = ts.next(ts.next(item.derive_attr));
  input.append_range(ts, TokenRange{item.range.begin, item.derive_attr});
  input.append_range(ts, TokenRange{attr_end, item.range.end});
  return input;
}

struct Reporter {
  std::string file;
  const fw::syntax::SourceMap& map;
  bool failed = false;

  void report(fw::syntax::Span span, std::string_view message) {
    fw::syntax::SourceMap::Position p = map.at(span);
    std::cerr << file << ':' << p.line << ':' << p.column << ": " << message << '\n';
    failed = true;
  }
};

// Reports every `::core::compile_error! { "message" }` in an output at its start span.
void report_compile_errors(const TokenStream& out, Reporter& reporter) {
  // `::` `core` `::` `compile_error` `!` `{` is eight tokens from the first colon to the literal.
  for (std::uint32_t i = 0; i + 8 < out.size(); ++i) {
    if (!out[i].is_punct(':') || !out[i + 2].is_keyword("core") ||
        !out[i + 5].is_keyword("compile_error") || !out[i + 6].is_punct('!'))
      continue;
    std::uint32_t body = i + 7;
    if (!out[body].is_group(Delimiter::Brace)) continue;
    const Token& literal = out[body + 1];
    fw::Opt<fw::Str> text = fw::syntax::string_value(literal);
    reporter.report(out[i].span, view(text ? *text : literal.text));
  }
}

// `text` outlives every token lexed from it, and the arena every token the derives make.
int expand_file(const std::string& file, const std::string& text) {
  fw::Arena arena;
  fw::syntax::SourceMap map;
  Reporter reporter{file, map};
  TokenStream tokens;
  try {
    tokens = fw::syntax::lex(fw::Str(text.data(), text.size()), &map);
  } catch (const fw::syntax::Error& e) {
    for (const fw::syntax::Message& m : e.messages()) reporter.report(m.start, view(m.text));
    return 1;
  }
  for (const Item& item : find_all_items(tokens)) {
    TokenStream out = fw::derive_error(derive_input(tokens, item));
    std::cout << "// " << item.name << '\n' << view(fw::syntax::to_string(out).view()) << '\n';
    report_compile_errors(out, reporter);
  }
  return reporter.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: faultwise-expand FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "faultwise-expand: cannot read " << argv[1] << '\n';
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return expand_file(argv[1], text);
  } catch (const fw::InternalError& e) {
    std::cerr << argv[1] << ": " << e.message << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << argv[1] << ": internal error: out of memory\n";
  }
  return 1;
}
