// The helper attributes of one attribute list (of the item, a variant or a field): recognised,
// parsed, and checked for malformed or repeated entries. Whether an attribute is allowed where
// it stands is validation's business.
#pragma once

#include <cstdint>

#include "base/opt.hpp"
#include "base/sorted_set.hpp"
#include "base/vec.hpp"
#include "syntax/cursor.hpp"
#include "syntax/tree.hpp"

namespace fw {

using syntax::Attribute;
using syntax::DeriveInput;
using syntax::Span;
using syntax::Token;
using syntax::TokenStream;

// The formatting trait a placeholder asks for. The order is the ordering of `trait_uses`.
enum class Trait : std::uint8_t {
  Debug,
  Display,
  Octal,
  LowerHex,
  UpperHex,
  Pointer,
  Binary,
  LowerExp,
  UpperExp,
};

// One `#[error("...", args)]`. Copying it is deep: every member is an owned value.
struct Display {
  const Attribute* original = nullptr;
  Token fmt;         // the format-string literal (a written or a new string literal) and its span
  TokenStream args;  // tokens after the literal, shorthand rewritten; begins with its comma
  // Where in `args` a `.name` shorthand left its name: the derive's own reference to a field,
  // which becomes the field's binding once the fields are known.
  Vec<std::uint32_t> shorthand_names;
  bool needs_write_macro = false;
  bool needs_as_display = false;
  SortedSet<Pair<std::uint32_t, Trait>> trait_uses;  // (field position, trait)
};

// One `#[error(transparent)]`.
struct Transparent {
  const Attribute* original = nullptr;
  Span span = syntax::CALL_SITE;  // the `transparent` keyword
};

// One `#[error(doc)]`: the message is the first paragraph of the doc comment.
struct DocMessage {
  const Attribute* original = nullptr;
};

// One `#[error(fmt = path)]`: Display calls the function at `path` with references to the fields,
// in declaration order, and the formatter.
struct FmtFunction {
  const Attribute* original = nullptr;
  TokenStream path;  // as written, invisible groups dropped
};

// The `crate = path` of a `#[faultwise(...)]`: where the generated imports find the runtime
// crate when it is renamed or re-exported.
struct CratePath {
  const Attribute* original = nullptr;  // the whole attribute
  TokenStream path;                     // the path's tokens as written, invisible groups dropped
};

struct Attrs {
  Opt<Display> display;
  const Attribute* source = nullptr;
  const Attribute* backtrace = nullptr;
  const Attribute* from = nullptr;
  const Attribute* location = nullptr;
  Opt<Transparent> transparent;
  Opt<DocMessage> doc;
  Opt<FmtFunction> fmt_fn;
  Opt<CratePath> crate_path;

  // The display's literal, else the `transparent` keyword, else the function's path, else
  // nothing.
  Opt<Span> span() const;
};

// The helper attributes among `attrs`, in source order. Throws the first Error.
Attrs get(const DeriveInput& input, const Vec<Attribute>& attrs);

// Fills `attrs` from one `#[error...]` attribute. Throws Error.
void parse_error_attribute(const DeriveInput& input, Attrs& attrs, const Attribute& attr);

// The first paragraph of the doc comment among `attrs`: its lines up to the first blank one, each
// trimmed, joined with one space, and the span of the doc attribute where it begins.
struct DocParagraph {
  Str text;
  Span span = syntax::CALL_SITE;
};
// Nothing when the doc comment has no text. Throws Error at a doc attribute whose value is no
// string literal (`#[doc = include_str!(..)]`) before the paragraph ends.
Opt<DocParagraph> doc_paragraph(const DeriveInput& input, const Vec<Attribute>& attrs);

// Fills `attrs` from one `#[faultwise(...)]` attribute. Throws Error.
void parse_faultwise_attribute(const DeriveInput& input, Attrs& attrs, const Attribute& attr);

// The format arguments after the literal, read to the end of the cursor's scope, with `.name`,
// `.0` and `.0.1` at an expression start rewritten to the bindings `name`, `_0` and `_0 . 1`;
// the indices of the `name`s are appended to `shorthand_names`. Throws Error.
TokenStream parse_token_expr(syntax::Cursor& c, bool begin_expr,
                             Vec<std::uint32_t>& shorthand_names);

}  // namespace fw
