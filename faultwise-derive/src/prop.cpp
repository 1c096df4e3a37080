// STUB: replaced by the real implementation.
#include "prop.hpp"
namespace fw {
const Field* from_field(const std::vector<Field>&) { throw syntax::InternalError{}; }
const Field* source_field(const std::vector<Field>&) { throw syntax::InternalError{}; }
const Field* backtrace_field(const TokenStream&, const std::vector<Field>&) { throw syntax::InternalError{}; }
const Field* distinct_backtrace_field(const TokenStream&, const std::vector<Field>&) { throw syntax::InternalError{}; }
bool type_is_backtrace(const TokenStream&, const syntax::Type&) { throw syntax::InternalError{}; }
bool is_backtrace(const TokenStream&, const Field&) { throw syntax::InternalError{}; }
Span source_span(const TokenStream&, const Field&) { throw syntax::InternalError{}; }
bool has_source(const Enum&) { throw syntax::InternalError{}; }
bool has_display(const Enum&) { throw syntax::InternalError{}; }
bool has_backtrace(const TokenStream&, const Enum&) { throw syntax::InternalError{}; }
}  // namespace fw
