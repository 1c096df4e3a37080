// make_seeds TEXT_DIR WIRE_DIR FILE...: seed corpora for the fuzz targets from the project's own
// test inputs. Every struct, enum or union item in a Rust file, or in a string literal of a C++
// test that holds Rust text, becomes one seed: its canonical text for the text target, and its
// input buffer for the entry target. Derive attributes are left out, as the compiler does.
// Files are named by a hash of their content, so reruns add nothing twice.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "syntax/error.hpp"
#include "syntax/lexer.hpp"
#include "syntax/token.hpp"
#include "wire.hpp"

namespace {

using fw::syntax::Delimiter;
using fw::syntax::TokenRange;
using fw::syntax::TokenStream;

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The string literals of C++ source: raw `R"(...)"` ones and plain ones with their escapes.
std::vector<std::string> cpp_strings(std::string_view src) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < src.size(); ++i) {
    if (src.compare(i, 3, "R\"(") == 0) {
      std::size_t end = src.find(")\"", i + 3);
      if (end == std::string_view::npos) break;
      out.emplace_back(src.substr(i + 3, end - i - 3));
      i = end + 1;
    } else if (src[i] == '"' && (i == 0 || src[i - 1] != '\'')) {
      std::string s;
      for (++i; i < src.size() && src[i] != '"'; ++i) {
        if (src[i] != '\\' || i + 1 == src.size()) {
          s += src[i];
          continue;
        }
        char e = src[++i];
        s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      out.push_back(std::move(s));
    }
  }
  return out;
}

bool is_item_keyword(const TokenStream& ts, std::uint32_t i) {
  return ts[i].is_keyword("struct") || ts[i].is_keyword("enum") || ts[i].is_keyword("union");
}

bool is_derive_attr(const TokenStream& ts, std::uint32_t hash, std::uint32_t end) {
  std::uint32_t bracket = ts.next(hash);
  return bracket < end && ts[bracket].is_group(Delimiter::Bracket) && ts[bracket].size > 1 &&
         ts[bracket + 1].is_keyword("derive");
}

// The item from `start` (its attributes and visibility) whose keyword is at `keyword`: through
// its body braces or its `;`. Derive attributes are dropped.
TokenStream item_at(const TokenStream& ts, std::uint32_t start, std::uint32_t keyword,
                    std::uint32_t end, std::uint32_t& after) {
  after = keyword;
  while (after < end && !ts[after].is_group(Delimiter::Brace) && !ts[after].is_punct(';'))
    after = ts.next(after);
  if (after < end) after = ts.next(after);
  TokenStream item;
  for (std::uint32_t i = start; i < after; i = ts.next(i)) {
    if (i < keyword && ts[i].is_punct('#') && is_derive_attr(ts, i, end)) {
      i = ts.next(i);
      continue;
    }
    item.append_tree(ts, i);
  }
  return item;
}

// Items among the trees of [begin, end), then inside every group there.
void find_items(const TokenStream& ts, std::uint32_t begin, std::uint32_t end,
                std::vector<TokenStream>& items) {
  std::uint32_t start = begin;
  for (std::uint32_t i = begin; i < end;) {
    bool attr =
        ts[i].is_punct('#') && ts.next(i) < end && ts[ts.next(i)].is_group(Delimiter::Bracket);
    if (attr) {
      i = ts.next(ts.next(i));
    } else if (ts[i].is_keyword("pub")) {
      i = ts.next(i);
      if (i < end && ts[i].is_group(Delimiter::Parenthesis)) i = ts.next(i);
    } else if (is_item_keyword(ts, i)) {
      items.push_back(item_at(ts, start, i, end, i));
      start = i;
    } else {
      if (ts[i].kind == fw::syntax::TokenKind::Group) find_items(ts, i + 1, ts.next(i), items);
      start = i = ts.next(i);
    }
  }
}

std::string hex_hash(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

void write_seed(const std::string& dir, std::string_view bytes) {
  std::ofstream(dir + "/" + hex_hash(bytes), std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Items of one piece of Rust text, whose tokens view `text`; text that does not lex or holds no
// item gives none.
std::vector<TokenStream> items_of(std::string_view text) {
  std::vector<TokenStream> items;
  try {
    fw::syntax::SourceMap map;
    TokenStream ts = fw::syntax::lex(fw::Str(text.data(), text.size()), &map);
    find_items(ts, 0, ts.size(), items);
  } catch (const fw::syntax::Error&) {
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_seeds TEXT_DIR WIRE_DIR FILE...\n");
    return 2;
  }
  fw::Arena arena;  // for the texts the lexer makes
  std::size_t seeds = 0;
  for (int f = 3; f < argc; ++f) {
    std::string src = read_file(argv[f]);
    std::string_view path = argv[f];
    std::vector<std::string> texts;
    if (path.size() > 4 && path.substr(path.size() - 4) == ".cpp") {
      texts = cpp_strings(src);
    } else {
      texts.push_back(std::move(src));
    }
    for (const std::string& text : texts) {
      for (const TokenStream& item : items_of(text)) {
        fw::Text canonical = fw::syntax::to_string(item);
        write_seed(argv[1], std::string_view(canonical.view().data(), canonical.size()));
        fw::Vec<std::uint8_t> wire = fw::encode_output(item, false);
        write_seed(argv[2],
                   std::string_view(reinterpret_cast<const char*>(wire.data()), wire.size()));
        ++seeds;
      }
    }
  }
  std::printf("%zu seed items\n", seeds);
  return 0;
}
