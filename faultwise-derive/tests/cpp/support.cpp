// Helpers for the C++ tests.
#include "support.hpp"

#include "lib.hpp"
#include "syntax/parse.hpp"

namespace fw::test {

Source::Source(std::string_view text) : tokens(syntax::lex(text, &map)) {}

Item::Item(std::string_view text) : src(text), input(syntax::parse_derive_input(src.tokens)) {}

std::string Source::at(syntax::Span span) const {
  syntax::SourceMap::Position p = map.at(span);
  return std::to_string(p.line) + ":" + std::to_string(p.column);
}

std::string located(const Source& src, const syntax::Message& m) {
  return src.at(m.start) + "-" + src.at(m.end) + ": " + m.text;
}

std::string located(const Source& src, const syntax::Error& e) {
  std::string out;
  for (const syntax::Message& m : e.messages()) {
    if (!out.empty()) out += '\n';
    out += located(src, m);
  }
  return out;
}

std::string canon(std::string_view text) {
  return syntax::to_string(syntax::lex(text, nullptr));
}

std::string expand(std::string_view text) {
  return syntax::to_string(fw::derive_error(syntax::lex(text, nullptr)));
}

}  // namespace fw::test
