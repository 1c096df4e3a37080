// The expansion driver and the code generation of valid structs and enums.
#pragma once

#include "ast.hpp"
#include "base/vec.hpp"
#include "syntax/parse.hpp"

namespace fw {

// What the plug-in's build found of the compiler that loads it.
struct Options {
  // The compiler accepts the unstable error-request API, so an item with a backtrace gets a
  // `provide` method; without it the backtrace is an ordinary field.
  bool provide = true;
};

// The output for a parsed item; never fails: problems become compile errors and stubs.
TokenStream derive(const syntax::DeriveInput& input, const Options& options);
// The generated impls, or the first Error of model building or validation (thrown).
TokenStream try_expand(const syntax::DeriveInput& input, const Options& options);
// The compile errors of `error`, then stub Error and Display impls for the item.
TokenStream fallback(const syntax::DeriveInput& input, syntax::Error error);
// For an item whose parse stopped at `error`, which rustc has reported: stub Error and Display
// impls when its head parsed, and a check that fails the build should rustc have accepted it.
TokenStream unparsed(const syntax::DeriveInput& input, syntax::Parsed parsed,
                     const syntax::Error& error);

// The impls of a validated struct: Error; Display when it has a display attribute or is
// transparent; From when a field is marked `#[from]`. Cannot fail.
TokenStream impl_struct(const syntax::DeriveInput& input, Struct s, const Options& options);
// The impls of a validated enum: Error, Display when the enum displays, one From per variant
// with a `#[from]` field. Cannot fail.
TokenStream impl_enum(const syntax::DeriveInput& input, Enum e, const Options& options);

// Pieces shared by the struct and enum generators. `ts` is the stream the model's types index.

// The destructuring pattern of a field list: `{}`, `{ a , b }`, or `( _0 , _1 )`.
TokenStream fields_pat(const Vec<Field>& fields);
// The type argument of a path type ending in `name<...>` with exactly one argument, or null.
const syntax::Type* sole_type_argument(const TokenStream& ts, const syntax::Type& ty, Str name);
// The type argument of a path type ending in `Option<...>` with exactly one argument, or null.
const syntax::Type* type_parameter_of_option(const TokenStream& ts, const syntax::Type& ty);
bool type_is_option(const TokenStream& ts, const syntax::Type& ty);
// The tokens of the `Option` argument, else of the type itself.
TokenStream unoptional_type(const TokenStream& ts, const syntax::Type& ty);
// The import of the display helper trait from the runtime crate at `runtime`, or nothing.
TokenStream use_as_display(const TokenStream& runtime, bool needs_as_display);
// `{ f : source , b : <captured backtrace> , l : <caller's location> , }` for a From
// conversion; `backtrace` and `location` may be null.
TokenStream from_initializer(const TokenStream& ts, const Field& from, const Field* backtrace,
                             const Field* location);
// `::core::fmt::<Name>`, on the call site.
void render_trait(TokenStream& out, Trait t);
// The `write!` invocation, or the `write_str` call, that formats a display attribute into the
// formatter parameter named `formatter`.
void render_display(TokenStream& out, const Display& d, const TokenStream& formatter);
// The call of a `#[error(fmt = path)]` function: `path(a, b, formatter)`, with the bindings of
// the fields, which a pattern on `self` binds as references, then the formatter.
void render_fmt_call(TokenStream& out, const FmtFunction& f, const Vec<Field>& fields,
                     const TokenStream& formatter);

}  // namespace fw
