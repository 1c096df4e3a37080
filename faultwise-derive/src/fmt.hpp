// Format strings of display attributes: placeholders that name fields are rewritten into named
// arguments bound to the generated code's field bindings.
#pragma once

#include "ast.hpp"
#include "base/opt.hpp"
#include "base/sorted_set.hpp"
#include "base/vec.hpp"

namespace fw {

// The names that explicit `name = value` arguments bind (raw identifiers keep their `r#`).
struct FmtArguments {
  SortedSet<Str> explicit_names;
};

// Never fails: tries the argument-by-argument reading, then a token-pattern fallback, then gives
// an empty set. Consumes every token of the cursor.
FmtArguments explicit_named_args(syntax::Cursor& c);
FmtArguments try_explicit_named_args(syntax::Cursor& c);       // throws Error
FmtArguments fallback_explicit_named_args(syntax::Cursor& c);  // throws Error
// Whether the syntax platform parses whole Rust expressions.
bool has_full_expression_parser();

// Rewrites `display` in place against the fields of its struct or variant: the `.name`
// shorthand of its arguments and the placeholders of its format string then name the fields'
// bindings. Reports nothing: a format string it cannot handle is left for the formatting macro
// to reject.
void expand_shorthand(Display& display, const Vec<Field>& fields);

// The display of a `#[error(doc)]`: the paragraph as a format string in which the placeholders
// that name fields (`{name}`, `{0}`, `{name:?}`) format them, while every other brace is doubled
// so that it shows as written, as rustdoc shows it. Not yet rewritten by expand_shorthand.
Display doc_display(const DocMessage& doc, const DocParagraph& paragraph, const Vec<Field>& fields);

// Takes an identifier (`r#` prefix, then ASCII letters, digits and `_`) off the front of `rest`
// and gives it on the call-site span, its text a view of `rest`; nothing when an `r#` prefix forms
// no raw identifier
// (`r#`, `r#9a`, `r#_`, `r#self`). The caller has seen that `rest` begins with a letter or `_`.
Opt<Token> take_ident(Str& rest);
// Takes the run of ASCII digits off the front of `rest`.
Str take_int(Str& rest);

}  // namespace fw
