// Format strings of display attributes: placeholders that name fields are rewritten into named
// arguments bound to the generated code's field bindings.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ast.hpp"

namespace fw {

// The names that explicit `name = value` arguments bind (raw identifiers keep their `r#`).
struct FmtArguments {
  std::set<std::string> explicit_names;
};

// Never fails: tries the argument-by-argument reading, then a token-pattern fallback, then gives
// an empty set. Consumes every token of the cursor.
FmtArguments explicit_named_args(syntax::Cursor& c);
FmtArguments try_explicit_named_args(syntax::Cursor& c);       // throws Error
FmtArguments fallback_explicit_named_args(syntax::Cursor& c);  // throws Error
// Whether the syntax platform parses whole Rust expressions.
bool has_full_expression_parser();

// Rewrites `display` in place against the fields of its struct or variant. Reports nothing.
void expand_shorthand(Display& display, const std::vector<Field>& fields);

}  // namespace fw
