// Code generation: whole outputs for structs, enums and the fallback stubs, the spans that point
// the compiler at user syntax, and the generation helpers.
#include "expand.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib.hpp"
#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

using syntax::TokenStream;

using test::canon;

// Expected output is written as Rust text and compared token by token, in canonical form. The
// output is canonicalized once more: spacing is not meaning, and user tokens keep the spacing
// they had in the input (`Wrap<T>,` ends in a joint `>`), so comparing through the lexer lets
// the expected texts be written as plain Rust.
std::string expanded(std::string_view text) {
  return canon(test::expand(text));
}

// The attributes in front of each generated impl, in the Error, Display, From and stub impls
// alike. The pieces below are joined as plain text, so each one ends in a space to keep its last
// token apart from the next.
const std::string A = "#[allow(unused_qualifications, deprecated)] #[automatically_derived] ";
// Opens the body of `source` and leaves it open, so a case that uses it must close both the
// function and the impl, as in `) } } `. The import belongs to the piece because a method that
// returns a field's error calls `as_dyn_error` through that trait.
const std::string SOURCE_FN =
    "fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> "
    "{ use faultwise::__private::AsDynError as _; ";
// Opens the body of `provide` without the AsDynError import. The import appears only where a
// source is asked: a struct with nothing but a backtrace field expects `request.provide_ref` as
// the first token of the body.
const std::string PROVIDE_FN =
    "fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) { ";
// Opens the impl and the method, so a case closes with `} }`. For a struct the clippy allowance
// sits on the method itself, while the enum piece below carries it inside the body.
const std::string STRUCT_FMT =
    "{ #[allow(clippy::used_underscore_binding)] "
    "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { ";
// Ends in an attribute, which in Rust attaches to the statement or expression after it, so the
// text that follows has to begin with the `match`. The allowance for unused variables is needed
// because the patterns bind each field of a variant, shown or not: `E::Io(_0)` writes just "io".
const std::string ENUM_FMT =
    "{ fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
    "#[allow(unused_variables, clippy::used_underscore_binding)] ";
// A complete Display body, closed at both levels, unlike the pieces above. It is the same for a
// struct, an enum and a union, since a stub does not look at the fields.
const std::string STUB_FMT =
    "{ fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
    "::core::unreachable!() } }";

// One row of a table, shared by the whole-output checks and the fragment checks. `expected` is a
// std::string because most rows join it from the constants above, while the name and the input are
// literals that need no owner.
struct Case {
  const char* name;
  const char* input;
  std::string expected;
};

// Equality over the whole text also pins what must not be there: an impl or a bound too many fails
// as surely as one too few. The name of the row is printed on failure, as the input alone is hard
// to tell from its neighbours.
void expect_outputs(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(expanded(c.input), canon(c.expected)) << c.name;
}

// A fragment may end in the `{` that opens a body, so that it shows a whole where clause.
void expect_fragments(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A view into the row's own string, which outlives the loop body. The next line reads its last
    // character, so `expected` must not be empty.
    std::string_view text = c.expected;
    bool opens_body = text.back() == '{';
    // The lexer works on complete groups, so the lone `{` is taken off before `canon` and put back
    // as " {" in canonical spacing. Without the brace, a fragment ending in `where T: Display`
    // would also match a clause that goes on with `, U: Debug`; with it, the clause must end
    // there.
    if (opens_body) text.remove_suffix(1);
    std::string fragment = canon(text) + (opens_body ? " {" : "");
    std::string out = expanded(c.input);
    // A plain text search in the canonical output: the fragment may start in the middle of an impl
    // and may match in whichever impl comes first. The whole output is printed, since "not found"
    // alone does not tell what was generated instead.
    EXPECT_NE(out.find(fragment), std::string::npos) << c.name << "\n" << out;
  }
}

// The impls come in the order Error, Display, From, and the last two depend on the input: without
// a display attribute there is no Display impl, without `#[from]` no From impl. Fields are
// recognized by attribute, by the name `source`, or by a type called `Backtrace`. `struct E {
// source: Option<io::Error> }` therefore yields a lone Error impl whose `source` unwraps the
// Option with `as_ref()?`, so that a None field returns None.
TEST(ExpandStruct, WholeOutputs) {
  // Two contrasts are worth keeping in mind. An ordinary source is returned as `Some(field)`,
  // while a transparent item returns `Error::source(field)`, skipping the field itself, because
  // its message is already the field's. And `provide` asks the source before offering the item's
  // own backtrace: a Request keeps the first value it is given, so the backtrace nearest the
  // origin wins. In the generic case the defaults `= u8` and `= 3` must vanish, as Rust takes none
  // in an impl header, and the self type lists bare names, `E<'a, T, N>`.
  expect_outputs({
      {"unit struct with a plain message", R"(#[error("oops")] struct E;)",
       A + "impl ::core::error::Error for E { } " + A + "impl ::core::fmt::Display for E " +
           STRUCT_FMT +
           "#[allow(unused_variables)] let Self {} = self; "
           "__formatter.write_str(\"oops\") } }"},
      {"tuple struct with a from field", R"(#[error("read failed: {0}")]
          struct ReadError(#[from] std::io::Error);)",
       A + "impl ::core::error::Error for ReadError { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.0)).as_dyn_error()"
           ") } } " +
           A + "impl ::core::fmt::Display for ReadError " + STRUCT_FMT +
           "use faultwise::__private::AsDisplay as _; "
           "#[allow(unused_variables)] let Self(_0) = self; "
           "::core::write!(__formatter, \"read failed: {_0}\", _0 = (&_0).as_display()) } } " +
           A +
           "impl ::core::convert::From<std::io::Error> for ReadError { "
           "fn from(source: std::io::Error) -> Self { ReadError { 0: source, } } }"},
      {"no display attribute: only the Error impl, an Option source",
       "struct E { source: Option<io::Error> }",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(self.source.as_ref()?))."
           "as_dyn_error()) } }"},
      {"transparent", "#[error(transparent)] struct W(Box<dyn Error>);",
       A + "impl ::core::error::Error for W { " + SOURCE_FN +
           "::core::error::Error::source((&&&&faultwise::__private::Source(&self.0)).as_dyn_error()"
           ") } } " +
           A + "impl ::core::fmt::Display for W " + STRUCT_FMT +
           "::core::fmt::Display::fmt(&self.0, __formatter) } }"},
      {"from with a distinct backtrace",
       R"(#[error("x")] struct E { #[from] source: io::Error, backtrace: Backtrace })",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.source)).as_dyn_"
           "error()) } " +
           PROVIDE_FN +
           "use faultwise::__private::AsDynError as _; "
           "::core::error::Error::provide((&&&&faultwise::__private::Source(&self.source)).as_dyn_"
           "error(), request); "
           "request.provide_ref::<std::backtrace::Backtrace>(&self.backtrace); } } " +
           A + "impl ::core::fmt::Display for E " + STRUCT_FMT +
           "#[allow(unused_variables)] let Self { source, backtrace } = self; "
           "__formatter.write_str(\"x\") } } " +
           A +
           "impl ::core::convert::From<io::Error> for E { "
           "fn from(source: io::Error) -> Self { E { source: source, backtrace: "
           "::core::convert::From::from(std::backtrace::Backtrace::capture()), } } }"},
      {"optional from and optional backtrace",
       "struct E { #[from] source: Option<io::Error>, #[backtrace] trace: Option<Backtrace> }",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(self.source.as_ref()?))."
           "as_dyn_error()) } " +
           PROVIDE_FN +
           "use faultwise::__private::AsDynError as _; "
           "if let ::core::option::Option::Some(source) = &self.source { "
           "::core::error::Error::provide((&&&&faultwise::__private::Source(source)).as_dyn_error()"
           ", request); } "
           "if let ::core::option::Option::Some(backtrace) = &self.trace { "
           "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } } } " +
           A +
           "impl ::core::convert::From<io::Error> for E { "
           "fn from(source: io::Error) -> Self { E { "
           "source: ::core::option::Option::Some(source), "
           "trace: ::core::option::Option::Some(std::backtrace::Backtrace::capture()), } } }"},
      {"source that is also the backtrace forwards only",
       "struct E { #[source] #[backtrace] inner: Inner }",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.inner)).as_dyn_"
           "error()) } " +
           PROVIDE_FN +
           "use faultwise::__private::AsDynError as _; "
           "::core::error::Error::provide((&&&&faultwise::__private::Source(&self.inner)).as_dyn_"
           "error(), request); } }"},
      {"transparent with a backtrace forwards the request to its field",
       "#[error(transparent)] struct W(#[backtrace] Inner);",
       A + "impl ::core::error::Error for W { " + SOURCE_FN +
           "::core::error::Error::source((&&&&faultwise::__private::Source(&self.0)).as_dyn_error()"
           ") } " +
           PROVIDE_FN +
           "use faultwise::__private::AsDynError as _; "
           "::core::error::Error::provide((&&&&faultwise::__private::Source(&self.0)).as_dyn_error("
           "), request); } } " +
           A + "impl ::core::fmt::Display for W " + STRUCT_FMT +
           "::core::fmt::Display::fmt(&self.0, __formatter) } }"},
      {"backtrace without a source", "struct E { backtrace: Backtrace }",
       A + "impl ::core::error::Error for E { " + PROVIDE_FN +
           "request.provide_ref::<std::backtrace::Backtrace>(&self.backtrace); } }"},
      {"generic source, parameters split for the impl, own where clause kept",
       R"(#[error("x")] struct E<'a, T: Clone = u8, const N: usize = 3> where T: Default,
          { #[source] source: Wrap<T, N>, msg: &'a str })",
       A +
           "impl<'a, T: Clone, const N: usize> ::core::error::Error for E<'a, T, N> "
           "where T: Default, Wrap<T, N>: ::core::error::Error + 'static, "
           "Self: ::core::fmt::Debug + ::core::fmt::Display { " +
           SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.source)).as_dyn_"
           "error()) } } " +
           A +
           "impl<'a, T: Clone, const N: usize> ::core::fmt::Display for E<'a, T, N> "
           "where T: Default, " +
           STRUCT_FMT +
           "#[allow(unused_variables)] let Self { source, msg } = self; "
           "__formatter.write_str(\"x\") } }"},
  });
}

// Bounds follow from use. A field returned from `source` must be `Error + 'static`, as the method
// returns `&(dyn Error + 'static)`; a transparent field is merely asked for its own source, so it
// needs no 'static. `Self: Debug + Display` stands for the supertraits of Error, which may hold
// only for some arguments once there is a type parameter; an item with just lifetimes goes without
// it.
TEST(ExpandStruct, InferredBounds) {
  // Rows ending in `{` pin the complete where clause, those ending in `where` or `Self:` only its
  // start. Wrappers are peeled before bounding: `Option<Rc<T>>` loses the Option, then the Rc, and
  // leaves `T: Error + 'static`. For types that name the item, `Box<self::Chain<T>>` gets no
  // Display bound, since that bound would need the impl being written, while `other::Chain<T>`
  // keeps one because its path can lead to a different type.
  expect_fragments({
      {"a generic source field", R"(#[error("x")] struct E<T> { source: T })",
       "impl<T> ::core::error::Error for E<T> where T: ::core::error::Error + 'static, "
       "Self: ::core::fmt::Debug + ::core::fmt::Display {"},
      {"lifetimes go first in the impl header", R"(#[error("x")] struct E<T, 'a>(T, &'a u8);)",
       "impl<'a, T> ::core::error::Error for E<'a, T> where"},
      {"only lifetime parameters: no Self bound", R"(#[error("x")] struct E<'a> { msg: &'a str })",
       "impl<'a> ::core::error::Error for E<'a> { }"},
      {"a generic field displayed twice, Debug before Display",
       R"(#[error("{t} {t:?}")] struct E<T> { t: T })",
       "impl<T> ::core::fmt::Display for E<T> "
       "where T: ::core::fmt::Debug + ::core::fmt::Display {"},
      {"transparent over a parameter: no 'static, and a Display bound",
       "#[error(transparent)] struct W<T>(T);",
       "impl<T> ::core::error::Error for W<T> where T: ::core::error::Error, "
       "Self: ::core::fmt::Debug + ::core::fmt::Display {"},
      {"transparent Display bound", "#[error(transparent)] struct W<T>(T);",
       "impl<T> ::core::fmt::Display for W<T> where T: ::core::fmt::Display {"},
      // `{p:p}` formats the pointer the field holds, so the field's type is the Pointer.
      {"a generic field shown as a pointer", R"(#[error("{p:p}")] struct E<T> { p: T })",
       "impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Pointer " + STRUCT_FMT +
           "#[allow(unused_variables)] let Self { p } = self; "
           "::core::write!(__formatter, \"{p:p}\", p = *p) } }"},
      {"the From impl keeps the own where clause only",
       R"(#[error("x")] struct E<T> where T: Clone { #[from] source: Wrap<T> })",
       "impl<T> ::core::convert::From<Wrap<T> > for E<T> where T: Clone {"},
      // A field type that names the item is an Error and Display through the impls being
      // written; the other fields' predicates stay, and so does what only the field needs.
      {"a source that names the item needs only 'static",
       R"(#[error("{msg}")] struct Chain<T> { msg: T, #[source] next: Option<Box<Chain<T>>> })",
       "impl<T> ::core::error::Error for Chain<T> where Box<Chain<T>>: 'static, "
       "Self: ::core::fmt::Debug + ::core::fmt::Display {"},
      {"a displayed field that names the item keeps its other traits",
       R"(#[error("{msg} {next} {next:?}")] struct Chain<T> { msg: T, next: Box<Chain<T>> })",
       "impl<T> ::core::fmt::Display for Chain<T> "
       "where T: ::core::fmt::Display, Box<Chain<T>> : ::core::fmt::Debug {"},
      {"transparent over the item itself, by Self",
       "#[error(transparent)] struct W<T>(Pair<T, Box<Self>>);",
       "impl<T> ::core::error::Error for W<T> "
       "where Self: ::core::fmt::Debug + ::core::fmt::Display {"},
      {"a longer path ending in the item's name may be another type",
       R"(#[error("{0}")] struct Chain<T>(other::Chain<T>);)",
       "impl<T> ::core::fmt::Display for Chain<T> where other::Chain<T> : ::core::fmt::Display {"},
      {"the item through its module", R"(#[error("{0}")] struct Chain<T>(Box<self::Chain<T>>);)",
       "impl<T> ::core::fmt::Display for Chain<T> {"},
      {"a source of Self needs only 'static",
       R"(#[error("x")] struct Chain<T> { msg: T, #[source] next: Option<Box<Self>> })",
       "impl<T> ::core::error::Error for Chain<T> where Box<Self>: 'static, Self:"},
      // `Rc<E>: Error` holds for no `E`: the runtime takes the error an Rc holds.
      {"a source behind Rc", R"(#[error("x")] struct E<T> { #[source] inner: Option<Rc<T>> })",
       "impl<T> ::core::error::Error for E<T> where T: ::core::error::Error + 'static, Self:"},
      {"transparent over Rc", "#[error(transparent)] struct W<T>(std::rc::Rc<T>);",
       "impl<T> ::core::error::Error for W<T> where T: ::core::error::Error, Self:"},
  });
}

// An enum gets one `source` with one arm per variant, as soon as a variant has a source; a variant
// without one answers None so that the match stays exhaustive. The arms bind under fixed names,
// `source` or `transparent`, whatever the field is called, whereas the Display arms bind fields
// under their own names or as `_0`.
TEST(ExpandEnum, WholeOutputs) {
  // The empty enum must match on `*self`: Rust accepts a match without arms on a value of an empty
  // type, but not on a reference to one. In the generic case the Option is seen through twice: the
  // bound falls on `Wrap<T>`, and From takes a `Wrap<T>` and stores `Some(source)`. Its message
  // "x" shows no field, so the Display impl adds nothing to `T: Clone`.
  expect_outputs({
      {"no variants", "enum E {}",
       A + "impl ::core::error::Error for E { } " + A + "impl ::core::fmt::Display for E " +
           ENUM_FMT + "match *self { } } }"},
      {"from, Option source, transparent and unit variants",
       R"(enum E {
            #[error("io")] Io(#[from] io::Error),
            #[error("opt")] Opt { source: Option<Inner> },
            #[error(transparent)] Other(other::Error),
            #[error("plain")] Plain,
          })",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "match self { "
           "E::Io { 0: source, .. } => "
           "::core::option::Option::Some((&&&&faultwise::__private::Source(source)).as_dyn_error())"
           ", "
           "E::Opt { source: source, .. } => "
           "::core::option::Option::Some((&&&&faultwise::__private::Source(source.as_ref()?)).as_"
           "dyn_error()), "
           "E::Other { 0: transparent } => "
           "::core::error::Error::source((&&&&faultwise::__private::Source(transparent)).as_dyn_"
           "error()), "
           "E::Plain { .. } => ::core::option::Option::None, } } } " +
           A + "impl ::core::fmt::Display for E " + ENUM_FMT +
           "match self { "
           "E::Io(_0) => __formatter.write_str(\"io\"), "
           "E::Opt { source } => __formatter.write_str(\"opt\"), "
           "E::Other(_0) => ::core::fmt::Display::fmt(_0, __formatter), "
           "E::Plain {} => __formatter.write_str(\"plain\"), } } } " +
           A +
           "impl ::core::convert::From<io::Error> for E { "
           "fn from(source: io::Error) -> Self { E::Io { 0: source, } } }"},
      {"enum-level display reaches every variant, generic where clauses",
       R"(#[error("x")] enum E<T> where T: Clone { A(#[from] Option<Wrap<T>>), B(T) })",
       A +
           "impl<T> ::core::error::Error for E<T> where T: Clone, "
           "Wrap<T>: ::core::error::Error + 'static, "
           "Self: ::core::fmt::Debug + ::core::fmt::Display { " +
           SOURCE_FN +
           "match self { "
           "E::A { 0: source, .. } => "
           "::core::option::Option::Some((&&&&faultwise::__private::Source(source.as_ref()?)).as_"
           "dyn_error()), "
           "E::B { .. } => ::core::option::Option::None, } } } " +
           A + "impl<T> ::core::fmt::Display for E<T> where T: Clone " + ENUM_FMT +
           "match self { E::A(_0) => __formatter.write_str(\"x\"), "
           "E::B(_0) => __formatter.write_str(\"x\"), } } } " +
           A +
           "impl<T> ::core::convert::From<Wrap<T>> for E<T> where T: Clone { "
           "fn from(source: Wrap<T>) -> Self { "
           "E::A { 0: ::core::option::Option::Some(source), } } }"},
  });
}

// An arm binds just the fields it uses and skips the rest with `..`, and a variant with nothing to
// offer keeps an empty arm for exhaustiveness. The AsDynError import sits inside those arms that
// ask a source, not at the top of the method.
TEST(ExpandEnum, ProvideArms) {
  // `Both` and `Attributed` differ only in how the backtrace is found. By type, the source is
  // asked first and the own backtrace offered second; by `#[backtrace]` on a separate field, the
  // arm offers that field alone and leaves the source unasked. The struct with `#[from]` and
  // `#[backtrace]` in the table further up asks its source in the same situation, so the two paths
  // cannot simply share one expectation.
  expect_fragments({
      {"each backtrace shape",
       R"(enum E {
            #[error("a")] Both { #[source] inner: Inner, backtrace: Backtrace },
            #[error("b")] Attributed { #[source] inner: Inner, #[backtrace] trace: Backtrace },
            #[error("c")] Same { #[source] #[backtrace] inner: Option<Inner> },
            #[error("d")] Optional { #[backtrace] trace: Option<Backtrace> },
            #[error("e")] Nothing,
            #[error(transparent)] Transparent(#[backtrace] Inner),
          })",
       PROVIDE_FN + "match self { "
                    "E::Both { backtrace: backtrace, inner: source, .. } => { "
                    "use faultwise::__private::AsDynError as _; "
                    "::core::error::Error::provide((&&&&faultwise::__private::Source(source)).as_"
                    "dyn_error(), request); "
                    "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } "
                    "E::Attributed { trace: backtrace, .. } => { "
                    "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } "
                    "E::Same { inner: source, .. } => { "
                    "use faultwise::__private::AsDynError as _; "
                    "if let ::core::option::Option::Some(source) = source { "
                    "::core::error::Error::provide((&&&&faultwise::__private::Source(source)).as_"
                    "dyn_error(), request); } } "
                    "E::Optional { trace: backtrace, .. } => { "
                    "if let ::core::option::Option::Some(backtrace) = backtrace { "
                    "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } } "
                    "E::Nothing { .. } => { } "
                    "E::Transparent { 0: source, .. } => { "
                    "use faultwise::__private::AsDynError as _; "
                    "::core::error::Error::provide((&&&&faultwise::__private::Source(source)).as_"
                    "dyn_error(), request); } } }"},
      // Found by its type, the backtrace is still the source field: binding it under both names
      // would not compile, so it is bound once and the source is asked to provide.
      {"a source of a backtrace type", R"(enum E { #[error("a")] V { source: Backtrace } })",
       "E::V { source: source, .. } => { use faultwise::__private::AsDynError as _; "
       "::core::error::Error::provide((&&&&faultwise::__private::Source(source)).as_dyn_error(), "
       "request); }"},
  });
}

// The enum collects bounds over the fields of its variants into one clause per impl, so a bound
// needed by a single variant applies to the whole enum. Repeats are merged and Debug comes before
// Display, whatever their order in the message.
TEST(ExpandEnum, InferredBounds) {
  // In `Expr<T>`, `Value(T)` contributes `T: Display`, while `Nested` and `Inner` name the enum
  // and contribute nothing; their Display follows from the impl itself. The Error impl is then
  // left with the Self bound, since the one field it forwards to is `Box<Expr<T>>`.
  expect_fragments({
      {"generic field displayed twice", R"(enum E<T> { #[error("{t:?} {t}")] V { t: T } })",
       "impl<T> ::core::fmt::Display for E<T> "
       "where T: ::core::fmt::Debug + ::core::fmt::Display {"},
      {"a generic enum whose fields do not mention T still bounds Self",
       R"(enum E<T> { #[error("a")] A(PhantomData<u8>), #[error("b")] B(u8) })",
       "impl<T> ::core::error::Error for E<T> "
       "where Self: ::core::fmt::Debug + ::core::fmt::Display { }"},
      {"lifetime and const parameters add no Self bound",
       R"(enum E<'a, const N: usize> { #[error("a")] A(&'a [u8; N]) })",
       "impl<'a, const N: usize> ::core::error::Error for E<'a, N> { }"},
      {"transparent variant over a parameter", "#[error(transparent)] enum E<T> { V(T) }",
       "impl<T> ::core::error::Error for E<T> where T: ::core::error::Error, "
       "Self: ::core::fmt::Debug + ::core::fmt::Display {"},
      {"transparent variant display bound", "#[error(transparent)] enum E<T> { V(T) }",
       "impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Display {"},
      {"variants that name the enum: no Display bound for them",
       R"x(enum Expr<T> { #[error("value {0}")] Value(T), #[error("in ({0})")] Nested(Box<Expr<T>>),
          #[error(transparent)] Inner(Box<Expr<T>>) })x",
       "impl<T> ::core::fmt::Display for Expr<T> where T: ::core::fmt::Display {"},
      {"variants that name the enum: no Error bound for them",
       R"x(enum Expr<T> { #[error("value {0}")] Value(T), #[error("in ({0})")] Nested(Box<Expr<T>>),
          #[error(transparent)] Inner(Box<Expr<T>>) })x",
       "impl<T> ::core::error::Error for Expr<T> "
       "where Self: ::core::fmt::Debug + ::core::fmt::Display {"},
  });
}

// A field named like the formatter parameter would shadow it in the field pattern.
TEST(ExpandDisplay, FormatterParameterAvoidsFieldNames) {
  // The name is found by adding underscores until no field has it: with fields `__formatter` and
  // `__formatter_` the parameter becomes `__formatter__`. An enum has a single `fmt` for its
  // variants, so a clash in `B` renames the parameter in the arm of `A` too. Only an equal name
  // counts, which is why `__formatter_x` changes nothing.
  expect_fragments({
      {"a struct", R"(#[error("{__formatter}")] struct S { __formatter: u8, __formatter_: u8 })",
       "impl ::core::fmt::Display for S { #[allow(clippy::used_underscore_binding)] "
       "fn fmt(&self, __formatter__: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
       "use faultwise::__private::AsDisplay as _; "
       "#[allow(unused_variables)] let Self { __formatter, __formatter_ } = self; "
       "::core::write!(__formatter__, \"{__formatter}\", "
       "__formatter = (&__formatter).as_display()) } }"},
      {"any variant of an enum",
       R"(enum E { #[error(transparent)] A(io::Error), #[error("b")] B { __formatter: u8 } })",
       "impl ::core::fmt::Display for E { "
       "fn fmt(&self, __formatter_: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
       "#[allow(unused_variables, clippy::used_underscore_binding)] match self { "
       "E::A(_0) => ::core::fmt::Display::fmt(_0, __formatter_), "
       "E::B { __formatter } => __formatter_.write_str(\"b\"), } } }"},
      {"names that only begin like it are no obstacle",
       R"(#[error("x")] struct S { __formatter_x: u8, __formatters: u8 })",
       "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"},
  });
}

// A function's Display passes the fields' bindings, then the formatter; it adds no bounds, as its
// own say what it needs. A doc comment's message is a format string like any other.
TEST(ExpandDisplay, FunctionsAndDocComments) {
  // The bindings are passed without `&`, as matching on `self` already makes them references. An
  // attribute on a variant wins over the one on the enum: `A` calls its function, `B` falls back
  // to "e". In the doc comment `{0:?}` names a field and brings in `T: Debug`, while the bare `{}`
  // names none and is escaped to `{{}}`, so that it prints as two braces.
  expect_fragments({
      {"a generic struct", R"(#[error(fmt = a::show)] struct S<T> { __formatter: T, code: u8 })",
       "impl<T> ::core::fmt::Display for S<T> { #[allow(clippy::used_underscore_binding)] "
       "fn fmt(&self, __formatter_: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
       "#[allow(unused_variables)] let Self { __formatter, code } = self; "
       "a::show(__formatter, code, __formatter_) } }"},
      {"a unit struct", "#[error(fmt = show)] struct S;", "let Self {} = self; show(__formatter)"},
      {"enum variants, beside an inherited display",
       R"(#[error("e")] enum E { #[error(fmt = Self::show)] A(u8, T), B })",
       "match self { E::A(_0, _1) => Self::show(_0, _1, __formatter), "
       "E::B {} => __formatter.write_str(\"e\"), }"},
      {"a doc comment", "/// code {0:?} {}\n#[error(doc)] struct S<T>(T);",
       "impl<T> ::core::fmt::Display for S<T> where T: ::core::fmt::Debug { "
       "#[allow(clippy::used_underscore_binding)] "
       "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
       "#[allow(unused_variables)] let Self(_0) = self; "
       "::core::write!(__formatter, \"code {_0:?} {{}}\", _0 = _0) } }"},
  });
}

// A `#[location]` field is filled by a `From` that tracks its caller, and offered by `provide`
// first, before the source is asked; without a backtrace there is no `provide` for it.
TEST(ExpandLocation, FromAndProvide) {
  // `#[track_caller]` on `from` makes `Location::caller()` report the place that did the
  // conversion instead of a place in the generated code. A Request keeps the first value offered,
  // so putting the location before the source lets the outermost location win, the reverse of the
  // backtrace order. The field is itself a `&'static Location`, so it is offered as `self.2`,
  // while the backtrace is offered by reference, `&self.1`.
  expect_outputs({
      {"from and a location, no provide",
       R"(#[error("x")] struct E { #[from] source: io::Error, #[location] at: &'static Location<'static> })",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.source)).as_dyn_"
           "error()) } } " +
           A + "impl ::core::fmt::Display for E " + STRUCT_FMT +
           "#[allow(unused_variables)] let Self { source, at } = self; "
           "__formatter.write_str(\"x\") } } " +
           A +
           "impl ::core::convert::From<io::Error> for E { #[track_caller] "
           "fn from(source: io::Error) -> Self { "
           "E { source: source, at: ::core::panic::Location::caller(), } } }"},
      {"from, backtrace and location, positional",
       "struct P(#[from] Inner, Backtrace, #[location] &'static Location<'static>);",
       A + "impl ::core::error::Error for P { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.0)).as_dyn_error()"
           ") } " +
           PROVIDE_FN +
           "use faultwise::__private::AsDynError as _; "
           "request.provide_ref::<::core::panic::Location<'static>>(self.2); "
           "::core::error::Error::provide((&&&&faultwise::__private::Source(&self.0)).as_dyn_error("
           "), request); "
           "request.provide_ref::<std::backtrace::Backtrace>(&self.1); } } " +
           A +
           "impl ::core::convert::From<Inner> for P { #[track_caller] "
           "fn from(source: Inner) -> Self { P { 0: source, "
           "1: ::core::convert::From::from(std::backtrace::Backtrace::capture()), "
           "2: ::core::panic::Location::caller(), } } }"},
  });
  // The arms combine the backtrace shapes with a location, which leads in each arm that has one.
  // `Alone` has no backtrace of its own, yet offers its location, because the other variants
  // already brought a `provide` into being; the last check of this test covers an enum where none
  // does.
  expect_fragments({
      {"a source that is the backtrace, then the location",
       "struct E { #[source] #[backtrace] inner: Inner, "
       "#[location] at: &'static Location<'static> }",
       PROVIDE_FN + "use faultwise::__private::AsDynError as _; "
                    "request.provide_ref::<::core::panic::Location<'static>>(self.at); "
                    "::core::error::Error::provide((&&&&faultwise::__private::Source(&self.inner))."
                    "as_dyn_error(), request); }"},
      {"a variant's From",
       R"(enum E { #[error("a")] A(#[from] io::Error, #[location] &'static Location<'static>) })",
       "fn from(source: io::Error) -> Self { E::A { 0: source, "
       "1: ::core::panic::Location::caller(), } }"},
      {"each provide arm with a location",
       R"(enum E {
            #[error("a")] Both { #[source] inner: Inner, backtrace: Backtrace, #[location] at: &'static Location<'static> },
            #[error("b")] Own { #[source] inner: Inner, #[backtrace] trace: Backtrace,
                                #[location] at: &'static Location<'static> },
            #[error("c")] Same { #[source] #[backtrace] inner: Inner, #[location] at: &'static Location<'static> },
            #[error("d")] Alone(#[location] &'static Location<'static>),
            #[error("e")] Nothing,
          })",
       PROVIDE_FN + "match self { "
                    "E::Both { backtrace: backtrace, inner: source, at: location, .. } => { "
                    "use faultwise::__private::AsDynError as _; "
                    "request.provide_ref::<::core::panic::Location<'static>>(location); "
                    "::core::error::Error::provide((&&&&faultwise::__private::Source(source)).as_"
                    "dyn_error(), request); "
                    "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } "
                    "E::Own { trace: backtrace, at: location, .. } => { "
                    "request.provide_ref::<::core::panic::Location<'static>>(location); "
                    "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } "
                    "E::Same { inner: source, at: location, .. } => { "
                    "use faultwise::__private::AsDynError as _; "
                    "request.provide_ref::<::core::panic::Location<'static>>(location); "
                    "::core::error::Error::provide((&&&&faultwise::__private::Source(source)).as_"
                    "dyn_error(), request); } "
                    "E::Alone { 0: location, .. } => { "
                    "request.provide_ref::<::core::panic::Location<'static>>(location); } "
                    "E::Nothing { .. } => { } } }"},
  });
  // Only the backtrace makes a `provide`: a location alone must build on stable.
  EXPECT_EQ(expanded("enum E { #[error(\"a\")] A(#[location] &'static Location<'static>) }")
                .find("provide"),
            std::string::npos);
}

// The message comes first, then stub impls of Error and Display. Code that uses the type as an
// error would otherwise add a complaint about a trait not implemented at each use and bury the
// real message.
TEST(ExpandFallback, ErrorThenStubs) {
  // `Error` requires Debug, so the stub states it as a predicate. It is written `for<'workaround>`
  // because rustc rejects an ordinary bound without parameters at once when it does not hold,
  // which would add a second error to an item without Debug. The predicate joins the item's own
  // clause with exactly one comma: `where T: Clone` gets one added, `where T: Clone,` does not. In
  // the last row both attributes are wrong, but only the first complaint appears.
  expect_outputs({
      {"malformed attribute on a unit struct", "#[error] struct E;",
       "::core::compile_error! { \"expected attribute arguments in parentheses: #[error(...)]\" "
       "} " +
           A +
           "impl ::core::error::Error for E where for<'workaround> E: ::core::fmt::Debug, { } " +
           A + "impl ::core::fmt::Display for E " + STUB_FMT},
      {"generic enum with a where clause", "enum E<T> where T: Clone { #[error] A(T) }",
       "::core::compile_error! { \"expected attribute arguments in parentheses: #[error(...)]\" "
       "} " +
           A +
           "impl<T> ::core::error::Error for E<T> "
           "where T: Clone, for<'workaround> E<T> : ::core::fmt::Debug, { } " +
           A + "impl<T> ::core::fmt::Display for E<T> where T: Clone " + STUB_FMT},
      {"a trailing comma gives one comma before the workaround",
       "#[from] struct E<T> where T: Clone, { t: T }",
       "::core::compile_error! { \"not expected here; the #[from] attribute belongs on a "
       "specific field\" } " +
           A +
           "impl<T> ::core::error::Error for E<T> "
           "where T: Clone, for<'workaround> E<T> : ::core::fmt::Debug, { } " +
           A + "impl<T> ::core::fmt::Display for E<T> where T: Clone, " + STUB_FMT},
      {"a union", "union U { a: u8 }",
       "::core::compile_error! { \"union as errors are not supported\" } " + A +
           "impl ::core::error::Error for U where for<'workaround> U: ::core::fmt::Debug, { } " +
           A + "impl ::core::fmt::Display for U " + STUB_FMT},
      {"a model error stops before validation", "#[error] #[from] struct E;",
       "::core::compile_error! { \"expected attribute arguments in parentheses: #[error(...)]\" "
       "} " +
           A +
           "impl ::core::error::Error for E where for<'workaround> E: ::core::fmt::Debug, { } " +
           A + "impl ::core::fmt::Display for E " + STUB_FMT},
  });
}

// ---- paths of what the output names outside the item ------------------------------------------

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // replaced again and the loop ends. `from` must not be empty, since an empty needle is found at
  // every position.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Items that import from the runtime and name the error traits wherever the output does: source
// methods and arms, provide with and without a source, displays that import the display helper,
// transparent forwarding, inferred bounds, and the stubs of an item that fails.
const char* const ITEMS_NAMING_PATHS[] = {
    R"(#[error("{path}")] struct E { path: PathBuf, #[source] inner: Inner, backtrace: Backtrace })",
    "#[error(transparent)] struct W<T>(T);",
    "struct G<T> { #[source] s: Option<T> }",
    R"(enum E<T> {
         #[error("{0}")] A(#[from] T),
         #[error(transparent)] B(Inner),
         #[error("c")] C { #[source] #[backtrace] inner: Inner },
         #[error("d {}", .0.len())] D(Option<Inner>, Option<Backtrace>),
         #[error("e")] E { source: Option<Inner>, backtrace: Backtrace },
       })",
    "#[error] struct F<T> where T: Clone { t: T }",
};

// The path of `#[faultwise(crate = ...)]` starts every import and every path into the runtime,
// and nothing else changes.
TEST(ExpandPaths, CratePathStartsEveryImport) {
  for (std::string_view item : ITEMS_NAMING_PATHS) {
    std::string plain = expanded(item);
    // An item that fails to expand yields stubs, which import nothing from the runtime, so there
    // is no path to rename. `F`, with its bare `#[error]`, is skipped here and serves the next
    // test, which looks at the stubs as well.
    if (plain.find("compile_error") != std::string::npos) continue;
    EXPECT_NE(plain.find("use faultwise::__private::"), std::string::npos) << item;
    // Three shapes of path: a single name, one with a leading `::`, and one that starts at
    // `crate`. The leading `::` matters, as it must survive in front of the generated segments.
    for (const char* path : {"fw", "::facade::errors", "crate::errors"}) {
      std::string attr = std::string("#[faultwise(crate = ") + path + ")] ";
      // The expectation is made from the plain expansion by swapping the prefix, for example `use
      // faultwise::__private::AsDynError` into `use crate::errors::__private::AsDynError`.
      // Comparing the whole text shows that the attribute changes nothing else. The search text
      // has to be in canonical spacing, because `plain` already is.
      EXPECT_EQ(
          expanded(attr + std::string(item)),
          canon(replaced(plain, "faultwise::__private::", std::string(path) + "::__private::")))
          << item;
    }
  }
}

// The error traits are named through `::core::error`, which crates with and without std reach
// alike, whatever the crate path; backtraces stay std's, which has the only `Backtrace`.
TEST(ExpandPaths, ErrorTraitsThroughCore) {
  for (std::string_view item : ITEMS_NAMING_PATHS) {
    std::string out = expanded(item);
    EXPECT_NE(out.find(canon("::core::error::Error")), std::string::npos) << item;
    // The user's field types are copied into the output, so this holds only while none of the
    // items above writes `std::error` in a type. A new item should name its errors some other way.
    EXPECT_EQ(out.find("std::error"), std::string::npos) << item;
  }
  // The first item writes a bare `Backtrace`, so the full path found here comes from the derive
  // and not from the input.
  EXPECT_NE(expanded(ITEMS_NAMING_PATHS[0]).find("std::backtrace::Backtrace"), std::string::npos);
  // One field that is both displayed and the source makes the derive import both helper traits, so
  // a single item shows the renamed path at both places.
  std::string renamed =
      expanded("#[faultwise(crate = fw)] #[error(\"{0}\")] struct R(#[source] PathBuf);");
  for (const char* piece :
       {"use fw::__private::AsDynError as _;", "use fw::__private::AsDisplay as _;",
        "impl ::core::error::Error for R"}) {
    EXPECT_NE(renamed.find(canon(piece)), std::string::npos) << piece;
  }
}

// ---- without the error-request API -----------------------------------------------------------

// A compiler without the API gets no provide method; the source method asks of each backtrace the
// item would offer what offering it would, so that what builds here builds where it is offered.
std::string expanded(std::string_view text, const Options& options) {
  // Calls derive_error directly in order to pass the options, then canonicalizes as the
  // one-argument overload does, so the same constants and expected texts work for both.
  return canon(str(syntax::to_string(derive_error(test::lex(text), options))));
}

// Without `provide`, a field marked `#[backtrace]` that is no backtrace would go unnoticed. The
// annotated `let` makes rustc check the type without offering anything. A source that merely has
// the request forwarded to it is not checked, since forwarding does not ask it to be a Backtrace.
TEST(ExpandWithoutProvide, TheSourceMethodChecksTheOfferedBacktraces) {
  Options stable;
  stable.provide = false;
  const std::string CHECK = "let _: &std::backtrace::Backtrace = ";
  // A `source` without the AsDynError import, for an item that has no source. Where `provide` is
  // available such an item gets no `source` method; here it needs one to hold the check, and it
  // ends in None.
  const std::string NONE_FN =
      "fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> { ";
  // In the enum row the checks form a match of their own ahead of the one that returns the source.
  // Its arms are blocks without a value, so it stands as a statement, and `Same` and `Nothing`
  // have empty arms to keep it exhaustive.
  const Case cases[] = {
      {"a backtrace beside a from field",
       "#[error(\"e\")] struct E { #[from] source: io::Error, backtrace: Backtrace }",
       A + "impl ::core::error::Error for E { " + SOURCE_FN + CHECK +
           "&self.backtrace; "
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.source)).as_dyn_"
           "error()) } }"},
      {"an optional backtrace alone", "struct E { #[backtrace] trace: Option<Backtrace> }",
       A + "impl ::core::error::Error for E { " + NONE_FN +
           "if let ::core::option::Option::Some(backtrace) = &self.trace { " + CHECK +
           "backtrace; } ::core::option::Option::None } }"},
      {"a source that the request goes to", "struct E { #[source] #[backtrace] inner: Inner }",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "::core::option::Option::Some((&&&&faultwise::__private::Source(&self.inner)).as_dyn_"
           "error()) } }"},
      {"each shape of an enum",
       R"(enum E {
            #[error("a")] Both { #[source] inner: Inner, backtrace: Backtrace },
            #[error("c")] Same { #[source] #[backtrace] inner: Inner },
            #[error("d")] Optional(#[backtrace] Option<Backtrace>),
            #[error("e")] Nothing,
          })",
       A + "impl ::core::error::Error for E { " + SOURCE_FN +
           "match self { "
           "E::Both { backtrace: backtrace, .. } => { " +
           CHECK +
           "backtrace; } "
           "E::Same { .. } => { } "
           "E::Optional { 0: backtrace, .. } => { "
           "if let ::core::option::Option::Some(backtrace) = backtrace { " +
           CHECK +
           "backtrace; } } "
           "E::Nothing { .. } => { } } "
           "match self { "
           "E::Both { inner: source, .. } => "
           "::core::option::Option::Some((&&&&faultwise::__private::Source(source)).as_dyn_error())"
           ", "
           "E::Same { inner: source, .. } => "
           "::core::option::Option::Some((&&&&faultwise::__private::Source(source)).as_dyn_error())"
           ", "
           "E::Optional { .. } => ::core::option::Option::None, "
           "E::Nothing { .. } => ::core::option::Option::None, } } }"},
  };
  for (const Case& c : cases) {
    // The output begins with the same attributes that start the next impl, so the search below
    // starts at position 1 to step over the first ones. An item with a lone Error impl has no
    // second match, `find` gives npos, and `substr` then takes the entire output.
    std::string out = expanded(c.input, stable);
    // The Error impl, up to the impl after it.
    EXPECT_EQ(out.substr(0, out.find(" " + canon(A), 1)), canon(c.expected)) << c.name;
    // Looks at the whole output, the Display and From impls included. The inputs of the table must
    // not use the word in a name of their own, as user tokens are copied through.
    EXPECT_EQ(out.find("provide"), std::string::npos) << c.name;
  }
}

// ---- spans ------------------------------------------------------------------------------------

// The output of an item lexed with positions, to read its spans back.
struct Expanded {
  // Must stay ahead of `out`: members are initialized in the order of declaration, and `out` is
  // expanded from this one's tokens. It is kept afterwards because its `at` turns a span back into
  // a line and column.
  test::Source src;
  TokenStream out;
  explicit Expanded(std::string_view text) : src(text), out(derive_error(src.tokens)) {}

  // Index of the n-th (from 0) output token with this text.
  std::uint32_t find(std::string_view text, unsigned nth = 0) const {
    for (std::uint32_t i = 0; i < out.size(); ++i) {
      // The counter goes down only on a token whose text matches, as `&&` stops before it
      // otherwise. So `find("impl", 1)` passes the Error impl and returns the Display impl.
      if (out[i].text == std::string(text) && nth-- == 0) return i;
    }
    // A non-fatal failure, since GoogleTest's fatal ones need a function that returns void. The
    // caller goes on from index 0, and the span mismatch that follows is a consequence of this
    // message.
    ADD_FAILURE() << "no " << text;
    return 0;
  }

  // Tokens [begin, begin + count) as runs that share a span: "a b@1:5 c@0:0"; a group shows as
  // its opening delimiter.
  std::string spans(std::uint32_t begin, std::uint32_t count) const {
    // Indexed by the numeric value of the delimiter, so the entries have to stay in the order of
    // that enum. The stream is flat: the contents of a group follow its opening token and there is
    // no token for the close, which makes `as_ref()?` three tokens, `as_ref ( ?`. The counts
    // passed by the tests rest on this.
    static const char OPEN[] = {'(', '{', '[', '~'};
    std::string runs;
    for (std::uint32_t i = begin; i < begin + count && i < out.size(); ++i) {
      const syntax::Token& t = out[i];
      std::string text = t.kind == syntax::TokenKind::Group ? std::string(1, OPEN[int(t.delimiter)])
                         : t.kind == syntax::TokenKind::Punct ? std::string(1, t.ch)
                                                              : str(t.text);
      // The first token has no predecessor within the range, so it is excluded before `out[i - 1]`
      // is read. When the span changes, the run before is closed with its position: `T` at 1:19
      // followed by `:` at 1:20 gives "T@1:19 :@1:20".
      bool same_run = i != begin && out[i - 1].span == t.span;
      if (i != begin) runs += same_run ? " " : "@" + src.at(out[i - 1].span) + " ";
      runs += text;
    }
    // Closes the last run, which no following token does. It reads the final token of the
    // requested range directly, so `count` must be at least 1 and the range must lie within the
    // output.
    return runs + "@" + src.at(out[begin + count - 1].span);
  }
};

// The column of the first occurrence of `needle` in one-line `text`, as "1:column".
std::string at(std::string_view text, std::string_view needle) {
  // Columns count from 1 while `find` counts from 0: in `#[error(transparent)]` the keyword has
  // eight characters before it and gives "1:9". As the first occurrence is taken, a short name may
  // need more context to hit the right place.
  return "1:" + std::to_string(text.find(needle) + 1);
}

TEST(ExpandSpans, TransparentStructForwardsOnTheKeyword) {
  const char* text = "#[error(transparent)] struct W { inner: Box<dyn Error> }";
  Expanded e(text);
  // The index of the first body token: the name, `as`, `_` and `;` are four tokens. It relies on
  // the import being the first statement of `source`.
  std::uint32_t body = e.find("AsDynError") + 4;  // after `AsDynError as _ ;`
  std::string t = at(text, "transparent");
  // If the field is no error, rustc reports the call that failed, and these spans place it on the
  // word `transparent`. The path to the runtime helper stays on the call site (0:0), and the field
  // name keeps its own position, 1:34.
  EXPECT_EQ(e.spans(body, 33), ": : core : : error : : Error : : source ( (@" + t +
                                   " & & & & faultwise : : __private : : Source (@0:0 & self .@" +
                                   t + " inner@" + at(text, "inner") + " . as_dyn_error (@" + t);
}

// `Some` spans the field's type, where a source that is not `'static` is reported: its path on
// the type's first token, its parentheses on the last.
TEST(ExpandSpans, OptionSourceOnMemberAndSourceSpans) {
  const char* text = "struct E { #[source] cause: Option<io::Error> }";
  Expanded e(text);
  std::uint32_t body = e.find("AsDynError") + 4;
  // Finds the word in the attribute at 1:14. The field is called `cause` here so that the two
  // positions can be told apart; with a field named `source` a mix-up would be harder to see.
  std::string source = at(text, "source");
  // Three places show up in one expression: the path to `Some` on `Option` at 1:29, its
  // parentheses on the closing `>` at 1:45, and the receiver's parentheses on the attribute at
  // 1:14. The `as_ref()?` lies on the member at 1:22.
  EXPECT_EQ(e.spans(body, 36), ": : core : : option : : Option : : Some@" + at(text, "Option") +
                                   " (@" + at(text, ">") + " (@" + source +
                                   " & & & & faultwise : : __private : : Source (@0:0 self .@" +
                                   source + " cause . as_ref ( ?@" + at(text, "cause") +
                                   " . as_dyn_error (@" + source);
}

TEST(ExpandSpans, EnumArms) {
  const char* text =
      "enum E { #[error(transparent)] T(Inner), "
      "#[error(\"b\")] B { #[from] cause: Option<Inner>, backtrace: Backtrace } }";
  Expanded e(text);
  std::string cause = at(text, "cause");
  // The pattern stays on the call site, the forwarding expression sits on the keyword.
  std::uint32_t arm = e.find("transparent");
  std::string t = at(text, "transparent");
  // Starts one token early to take in the `:` of `0: transparent`. The same word then occurs with
  // two spans: as the binding in the pattern it has 0:0, as the value that is forwarded it has the
  // keyword's position.
  EXPECT_EQ(e.spans(arm - 1, 34),
            ": transparent = >@0:0 : : core : : error : : Error : : source ( (@" + t +
                " & & & & faultwise : : __private : : Source (@0:0 transparent . as_dyn_error (@" +
                t);
  // `. as_ref ( ) ?` on the member; the receiver's parentheses and the method call on the
  // attribute's `from`; the matched `source` and the rest of the receiver on the call site.
  std::uint32_t some = e.find("Some");
  std::string from = at(text, "from");
  // Starts after `Some` and its own parenthesis. The source is marked by `#[from]` here, so that
  // word takes the place that `#[source]` has in the struct test.
  EXPECT_EQ(e.spans(some + 2, 21),
            "(@" + from + " & & & & faultwise : : __private : : Source ( source@0:0 . as_ref ( ?@" +
                cause + " . as_dyn_error (@" + from);
  // Forwarding `provide` to an optional source: everything on the member but the matched
  // `source`, `request` and the inside of the view's receiver.
  std::uint32_t if_let = e.find("if");
  // The first `if` in the output belongs to `provide`, because `source` unwraps its Option with
  // `?` instead. The token count runs through the closing `;` of the forwarding call.
  EXPECT_EQ(e.spans(if_let, 52),
            "if let : : core : : option : : Option : : Some ( source =@" + cause +
                " source@0:0 { : : core : : error : : Error : : provide ( (@" + cause +
                " & & & & faultwise : : __private : : Source (@0:0 source . as_dyn_error ( ,@" +
                cause + " request@0:0 ;@" + cause);
}

// A `#[backtrace]` field that is no backtrace is reported at the reference the provide call
// offers: that reference sits on the attribute, the rest of the call on the call site.
TEST(ExpandSpans, OfferedBacktraceOnItsAttribute) {
  // The field is deliberately a `u32`. The derive sees tokens, not types, and trusts the
  // attribute, so it still generates the call; the mistake surfaces in rustc, and the spans decide
  // where.
  const char* text = "struct E { #[backtrace] trace: u32, #[source] inner: Inner }";
  Expanded e(text);
  std::uint32_t call = e.find("provide_ref");
  // Steps back over `request .` to show the whole call. The last needle is `trace:` with its
  // colon, since a plain `trace` would first be found inside `backtrace`.
  EXPECT_EQ(e.spans(call - 2, 19),
            "request . provide_ref : : < std : : backtrace : : Backtrace > "
            "(@0:0 & self .@" +
                at(text, "backtrace") + " trace@" + at(text, "trace:"));
  const char* optional = "enum E { #[error(\"v\")] V(#[backtrace] Option<u32>) }";
  Expanded o(optional);
  std::uint32_t if_let = o.find("if");
  std::string bt = at(optional, "backtrace");
  // In the optional form the name bound by the pattern stays on the call site, while the value
  // matched and the value offered sit on the attribute, so a field of the wrong type is reported
  // there whichever of the two rustc objects to.
  EXPECT_EQ(o.spans(if_let, 35),
            "if let : : core : : option : : Option : : Some ( backtrace =@0:0 backtrace@" + bt +
                " { request . provide_ref : : < std : : backtrace : : Backtrace > (@0:0 "
                "backtrace@" +
                bt);
}

// The caller's location is taken and offered on the field's `#[location]`, so that the compiler
// points there at a field of another `Location`; `request` stays the parameter's.
TEST(ExpandSpans, LocationOnItsAttribute) {
  const char* text =
      "struct E { #[from] source: Inner, backtrace: Backtrace, "
      "#[location] at: &'static Location<'static> }";
  Expanded e(text);
  std::string l = at(text, "location");
  // The colon is needed: a bare `at` would first be found inside `location`.
  std::string field = at(text, "at:");
  // Thirteen tokens lie between the field name and `caller`, each `::` counting as two: `at`, its
  // `:`, then `::core::panic::Location::`. The sixteen tokens end with the comma after the call.
  EXPECT_EQ(e.spans(e.find("caller") - 13, 16),
            "at@" + field + " : : : core : : panic : : Location : : caller ( ,@" + l);
  // The first `provide_ref` is the location's, because the location is offered before the
  // backtrace. In the expected text `' static` counts as two tokens, a quote and a name.
  std::uint32_t provide = e.find("provide_ref");
  EXPECT_EQ(e.spans(provide - 2, 24),
            "request@0:0 . provide_ref : : < : : core : : panic : : Location < ' static > > ( "
            "self .@" +
                l + " at@" + field);
  // In an enum the offered binding is made on the attribute as well.
  const char* variant =
      "enum E { #[error(\"a\")] A { b: Backtrace, #[location] at: &'static Location<'static> } }";
  Expanded v(variant);
  // Eighteen tokens on from `provide_ref` is the opening parenthesis: the turbofish
  // `::<::core::panic::Location<'static>>` takes the seventeen between them. The parenthesis, the
  // binding and the `;` then share the attribute's position.
  EXPECT_EQ(v.spans(v.find("provide_ref") + 18, 3), "( location ;@" + at(variant, "location"));
}

// The stubs are the derive's own code: only the name, the generics and the predicates point back
// at the user's item, so an error inside a stub is never blamed on tokens the user did not write.
// The self type closes with the item's own `>`, so that it spans the user's `E<T: Clone>`.
TEST(ExpandSpans, FallbackStubsOnTheCallSiteButForTheItemsOwnTokens) {
  //                  1   5   9   13  17  21  25  29  33  37
  const char* text = "#[error] struct E<T: Clone> where T: Copy { a: T }";
  Expanded e(text);
  // The Error stub writes a `where` of its own on the call site, as it has to append a predicate,
  // and copies the user's predicates behind it with their positions. In `E<T>` the `<` is
  // generated (0:0), while the `>` is the item's at 1:27, so the span from name to bracket covers
  // the source text 1:17 to 1:27.
  EXPECT_EQ(
      e.spans(e.find("impl"), 46),
      "impl <@0:0 T@1:19 :@1:20 Clone@1:22 > : : core : : error : : Error for@0:0 E@1:17 <@0:0 "
      "T@1:19 >@1:27 where@0:0 T@1:35 :@1:36 Copy@1:38 , for < ' workaround >@0:0 E@1:17 <@0:0 "
      "T@1:19 >@1:27 : : : core : : fmt : : Debug , {@0:0");
  // The Display stub interpolates the item's where clause whole, its `where` included.
  EXPECT_EQ(e.spans(e.find("impl", 1), 25),
            "impl <@0:0 T@1:19 :@1:20 Clone@1:22 > : : core : : fmt : : Display for@0:0 E@1:17 "
            "<@0:0 T@1:19 >@1:27 where@1:29 T@1:35 :@1:36 Copy@1:38 {@0:0");
}

// ---- helpers ----------------------------------------------------------------------------------

struct ParsedType {
  // Kept next to the type, because a parsed type is read together with the tokens it came from:
  // the helpers under test take both. The reference that `type()` returns is valid as long as this
  // object lives.
  syntax::DeriveInput input;
  // The parser's entry point takes a whole item, so the type is put into a struct with a single
  // field, which `type()` then reads back at index 0. The text has to be a valid field type.
  explicit ParsedType(const std::string& ty)
      : input(syntax::parse_derive_input(test::lex("struct S { f: " + ty + " }"))) {}
  const syntax::Type& type() const { return test::at(input.fields.list, 0).ty; }
};

// What counts is the last segment of the path: it must be `Option` with exactly one type as its
// argument. The path before it is not looked at, so `my::Option<T>` qualifies, while
// `MyOption<T>`, a lifetime or a number as argument, and an Option behind `&`, `Box` or
// parentheses do not.
TEST(ExpandHelpers, OptionTypes) {
  struct {
    const char* ty;
    const char* unoptional;  // null: not an Option
  } cases[] = {
      {"Option<String>", "String"}, {"std::option::Option<&'a T>", "&'a T"},
      {"my::Option<T>", "T"},       {"<X as Tr>::Option<T>", "T"},
      {"Option", nullptr},          {"Option<'a, T>", nullptr},
      {"Option<'a>", nullptr},      {"Option<3>", nullptr},
      {"&Option<T>", nullptr},      {"Box<Option<T>>", nullptr},
      {"MyOption<T>", nullptr},     {"Option::<T>", "T"},
      {"(Option<T>)", nullptr},
  };
  for (const auto& c : cases) {
    ParsedType p(c.ty);
    const TokenStream& ts = p.input.tokens;
    EXPECT_EQ(type_is_option(ts, p.type()), c.unoptional != nullptr) << c.ty;
    // For a type that is no Option the helper gives back the whole type unchanged, so callers may
    // use it without asking first. The table marks these rows with null, and the expected text is
    // then the input itself.
    EXPECT_EQ(syntax::to_string(unoptional_type(ts, p.type())),
              canon(c.unoptional != nullptr ? c.unoptional : c.ty))
        << c.ty;
  }
}

TEST(ExpandHelpers, RenderTraitAndDisplay) {
  TokenStream pointer;
  render_trait(pointer, Trait::Pointer);
  EXPECT_EQ(syntax::to_string(pointer), canon("::core::fmt::Pointer"));

  // Filled in by hand to test the rendering apart from the parsing of attributes. The literal is a
  // single token, hence the first element of the lexed stream.
  Display d;
  d.fmt = test::lex(R"("{x}")")[0];
  d.needs_write_macro = true;
  TokenStream formatter = test::lex("__formatter");
  TokenStream write;
  render_display(write, d, formatter);
  EXPECT_EQ(syntax::to_string(write), canon(R"(::core::write!(__formatter, "{x}"))"));

  // The arguments bring their leading comma with them, so the renderer can append them straight
  // after the format literal, and an empty list leaves no stray comma behind.
  d.args = test::lex(", x = 1");
  TokenStream with_args;
  render_display(with_args, d, formatter);
  EXPECT_EQ(syntax::to_string(with_args), canon(R"(::core::write!(__formatter, "{x}", x = 1))"));

  // `write_str` does no formatting: `{x}` would come out as those three characters. The flag must
  // therefore be set for a message that has something to fill in, and cleared just for plain text.
  d.needs_write_macro = false;  // args are then ignored
  TokenStream write_str;
  render_display(write_str, d, formatter);
  EXPECT_EQ(syntax::to_string(write_str), canon(R"(__formatter.write_str("{x}"))"));
}

TEST(ExpandHelpers, FieldsPatternOfTwoPositionalFields) {
  syntax::DeriveInput input = syntax::parse_derive_input(test::lex("struct S(A, B);"));
  Input model = Input::from_syntax(input);
  // Positional fields become `_0` and `_1` because a Rust name cannot start with a digit. The
  // format strings rely on the same names: `{0}` in a message is rewritten to `{_0}`, which has to
  // match the binding made by this pattern.
  EXPECT_EQ(syntax::to_string(fields_pat(model.struct_->fields)), canon("(_0, _1)"));
}

}  // namespace
}  // namespace fw
