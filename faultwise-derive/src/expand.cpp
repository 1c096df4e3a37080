// STUB: replaced by the real implementation.
#include "expand.hpp"
namespace fw {
TokenStream derive(const syntax::DeriveInput&) { throw syntax::InternalError{}; }
TokenStream try_expand(const syntax::DeriveInput&) { throw syntax::InternalError{}; }
TokenStream fallback(const syntax::DeriveInput&, syntax::Error) { throw syntax::InternalError{}; }
TokenStream impl_struct(const syntax::DeriveInput&, Struct) { throw syntax::InternalError{}; }
TokenStream impl_enum(const syntax::DeriveInput&, Enum) { throw syntax::InternalError{}; }
}  // namespace fw
