// The expansion driver and the code generation of valid structs and enums.
#pragma once

#include "ast.hpp"

namespace fw {

// The output for a parsed item; never fails: problems become compile errors and stubs.
TokenStream derive(const syntax::DeriveInput& input);
// The generated impls, or the first Error of model building or validation (thrown).
TokenStream try_expand(const syntax::DeriveInput& input);
// The compile errors of `error`, then stub Error and Display impls for the item.
TokenStream fallback(const syntax::DeriveInput& input, syntax::Error error);

TokenStream impl_struct(const syntax::DeriveInput& input, Struct s);
TokenStream impl_enum(const syntax::DeriveInput& input, Enum e);

}  // namespace fw
