// Validation of a finished model: misplaced attributes, contradictory combinations, shapes code
// generation cannot handle, and sources that cannot be `dyn Error + 'static`. Stops at the first
// violation, so the checking order decides which message a user sees.
#pragma once

#include "ast.hpp"

namespace fw {

// Throws the first violation as an Error.
void validate(const syntax::DeriveInput& input, const Input& model);

// True when the type names a non-'static lifetime where a source type would hold it.
bool contains_non_static_lifetime(const syntax::TokenStream& ts, const syntax::Type& ty);

}  // namespace fw
