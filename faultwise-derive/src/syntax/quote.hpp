// Output templates that read like the tokens they produce:
//
//   static const Template IMPL("impl #impl_generics std::error::Error for #ident #ty_generics "
//                              "#where_clause { #body }");
//   IMPL.emit(out, {&impl_generics, &ident, &ty_generics, &where_clause, &body});
//
// A template is lexed once, by its first emission, and then only read, whatever thread expands.
// Its constructor is a constant expression, so that a function-local static template is
// initialised with the plug-in itself, with no guard compiled at each one. `#name` is a hole; holes
// are filled by distinct name, in the order their names first appear, so a name written twice takes
// the same stream twice. `#[` is an ordinary `#` followed by a bracket group. A template nests at
// most 16 groups.
#pragma once

#include <initializer_list>

#include "../base/vec.hpp"
#include "token.hpp"

namespace fw::syntax {

class Template {
 public:
  // `text` outlives the template, whose tokens view it: a string literal.
  constexpr explicit Template(Str text) : text_(text) {}

  // Appends the template's tokens, every one (groups included) on `span`, filling the holes with
  // the given streams as they are (their tokens keep their own spans).
  void emit(TokenStream& out, std::initializer_list<const TokenStream*> holes = {},
            Span span = CALL_SITE) const;

 private:
  struct Lexed;
  const Lexed& lexed() const;

  Str text_;
  mutable const Lexed* lexed_ = nullptr;  // set once, atomically (quote.cpp)
};

}  // namespace fw::syntax
