// The expansion driver: build the model, validate it, generate its impls; on an Error, the
// fallback. Output is written with templates that read like the code they produce. Template
// tokens carry the call site unless a template is emitted on a span of the user's input: that is
// how the compiler points at the user's `transparent` keyword, source field or member when
// generated code about them fails to type-check. Holes keep the spans of what fills them, so user
// syntax (types, members, identifiers, generics) goes back to the compiler as its own tokens.
//
// Where clauses of the Error and Display impls grow while their bodies are written (every
// generic source or displayed field adds a predicate), so each impl's body is produced before its
// where clause is taken.
#include "expand.hpp"

#include "base/move.hpp"
#include "syntax/error.hpp"
#include "valid.hpp"

namespace fw {

TokenStream derive(const syntax::DeriveInput& input, const Options& options) {
  try {
    return try_expand(input, options);
  } catch (syntax::Error& error) {
    return fallback(input, fw::move(error));
  }
}

TokenStream try_expand(const syntax::DeriveInput& input, const Options& options) {
  Input model = Input::from_syntax(input);
  validate(input, model);
  if (model.struct_) return impl_struct(input, fw::move(*model.struct_), options);
  if (model.enum_) return impl_enum(input, fw::move(*model.enum_), options);
  throw InternalError{};
}

}  // namespace fw
