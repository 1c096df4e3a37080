// Output templates that read like the tokens they produce:
//
//   static const Template IMPL("impl #impl_generics std::error::Error for #ident #ty_generics "
//                              "#where_clause { #body }");
//   IMPL.emit(out, {&impl_generics, &ident, &ty_generics, &where_clause, &body});
//
// A template is lexed once (a function-local static, so the cache is built once and then only
// read, whatever thread expands). `#name` is a hole; holes are filled by distinct name, in the
// order their names first appear, so a name written twice takes the same stream twice. `#[` is
// an ordinary `#` followed by a bracket group. A template nests at most 16 groups.
#pragma once

#include <initializer_list>

#include "../base/vec.hpp"
#include "token.hpp"

namespace fw::syntax {

class Template {
 public:
  // `text` outlives the template, whose tokens view it: a string literal.
  explicit Template(Str text);

  // Appends the template's tokens, every one (groups included) on `span`, filling the holes with
  // the given streams as they are (their tokens keep their own spans).
  void emit(TokenStream& out, std::initializer_list<const TokenStream*> holes = {},
            Span span = CALL_SITE) const;

 private:
  TokenStream tokens_;       // the template without the `#` of its holes
  Vec<std::uint32_t> hole_;  // per token of tokens_: its hole number + 1, or 0
  std::uint32_t holes_ = 0;  // number of distinct holes
};

}  // namespace fw::syntax
