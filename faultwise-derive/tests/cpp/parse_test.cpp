// Parsing derive inputs, types and paths: Rust text in, a compact dump of the structure that the
// system queries out (or the error and where it points).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"
#include "syntax/parser.hpp"

namespace fw::syntax {
namespace {

using test::Source;

// Ranges and indexes in the result count into the tokens member of the result, so a test needs
// nothing but the returned value to print any part of it.
DeriveInput parse(std::string_view text) {
  return parse_derive_input(test::lex(text, nullptr));
}

// Prints a half-open token range of the input. An empty range prints as an empty string, which is
// how the tables below write a missing visibility.
std::string text(const DeriveInput& d, TokenRange r) {
  return str(to_string(d.tokens, r));
}

using test::canon;

// Declared ahead because the dumpers recurse through each other: a type prints its path, a path
// prints its arguments, and an argument may again be a type.
std::string dump(const TokenStream& ts, const Type& t);

// `'a`, a dumped type, `const 3`, `Item=<type>`, `N=const`, `Item:` (a constraint).
std::string dump_arg(const TokenStream& ts, const GenericArgument& a) {
  // The first token of the argument is its name only for the associated kinds, and only they use
  // it below. The read happens for every kind, so the range must not be empty.
  std::string name = str(ts[a.range.begin].text);
  switch (a.kind) {
    case GenericArgument::Kind::Lifetime:
      // A lifetime token's text comes without its apostrophe, so it is put back here.
      return "'" + ts[a.lifetime].text;
    case GenericArgument::Kind::Type:
      return dump(ts, a.type[0]);
    case GenericArgument::Kind::Const:
      // Constants print as plain token text with the printer's spacing, which is why the tables
      // expect `const - 1` for an argument written `-1`.
      return "const " + to_string(ts, a.range);
    case GenericArgument::Kind::AssocType:
      // Generic arguments of the associated name itself are left out, so `Item<'a> = &'a T` prints
      // as `Item=Ref('a)`.
      return name + "=" + dump(ts, a.type[0]);
    case GenericArgument::Kind::AssocConst:
      return name + "=const";
    case GenericArgument::Kind::Constraint:
      return name + ":";
  }
  // Reached only by a kind that has no case above; the mark then fails the comparison in the test
  // instead of passing as some real form.
  return "?";
}

// A path as `::a::b<args>::C(..)`.
std::string dump(const TokenStream& ts, const Path& p) {
  std::string out = p.leading_colon ? "::" : "";
  for (std::size_t i = 0; i < p.segments.size(); ++i) {
    const PathSegment& s = p.segments[i];
    if (i > 0) out += "::";
    out += str(ts[s.ident].text);
    if (s.args_kind == PathSegment::Args::Parenthesized) out += "(..)";
    // Segments without angle brackets end here. A parenthesized one has already had its `(..)`
    // added, which hides the inputs and the return type: `Fn(A, B) -> C` prints as `Fn(..)`.
    if (s.args_kind != PathSegment::Args::Angle) continue;
    out += "<";
    for (std::size_t k = 0; k < s.args.size(); ++k) {
      if (k > 0) out += ",";
      out += dump_arg(ts, s.args[k]);
    }
    out += ">";
  }
  return out;
}

// A path type prints as its path (`<qself>::` first when it has one); a reference as `Ref` or
// `Ref('a)`; a macro as `Macro(path)`; every other kind by its name. A type that came in an
// invisible group prints inside `«»`.
std::string dump_kind(const TokenStream& ts, const Type& t) {
  switch (t.kind) {
    case Type::Kind::Path:
      // The trait of a qualified path is part of the path's segments, so `<T as Iterator>::Item`
      // prints as `<qself>::Iterator::Item`, while `<T>::X`, which names no trait, prints as
      // `<qself>::X`. The self type itself is not shown.
      return (t.has_qself ? "<qself>::" : "") + dump(ts, t.path);
    case Type::Kind::Reference:
      // Neither `mut` nor the type behind the reference is printed, so `&T` and `&mut T` look
      // alike here. ReferencesKeepTheirReferent checks those two parts.
      return t.lifetime ? "Ref('" + ts[*t.lifetime].text + ")" : "Ref";
    case Type::Kind::Macro:
      return "Macro(" + dump(ts, t.path) + ")";
    case Type::Kind::Ptr:
      return "Ptr";
    case Type::Kind::Slice:
      return "Slice";
    case Type::Kind::Array:
      return "Array";
    case Type::Kind::Tuple:
      return "Tuple";
    case Type::Kind::Paren:
      return "Paren";
    case Type::Kind::BareFn:
      return "BareFn";
    case Type::Kind::TraitObject:
      return "TraitObject";
    case Type::Kind::ImplTrait:
      return "ImplTrait";
    case Type::Kind::Never:
      return "Never";
    case Type::Kind::Infer:
      return "Infer";
  }
  return "?";
}

std::string dump(const TokenStream& ts, const Type& t) {
  // The mark is a flag on the type and not a level of nesting, so a type wrapped in two invisible
  // groups still prints inside one pair of `«»`.
  return t.invisible ? "«" + dump_kind(ts, t) + "»" : dump_kind(ts, t);
}

// The words every edition reserves name no path segment; the path keywords, the weak keywords
// and the words that only 2018 reserved do. The lookup searches a sorted list, so a word out of
// order would silently stop being one.
TEST(ParseType, StrictKeywords) {
  for (const char* word :
       {"_",       "abstract", "as",       "become", "box",    "break",  "const",   "continue",
        "do",      "else",     "enum",     "extern", "false",  "final",  "fn",      "for",
        "if",      "impl",     "in",       "let",    "loop",   "macro",  "match",   "mod",
        "move",    "mut",      "override", "priv",   "pub",    "ref",    "return",  "static",
        "struct",  "trait",    "true",     "type",   "typeof", "unsafe", "unsized", "use",
        "virtual", "where",    "while",    "yield"}) {
    EXPECT_TRUE(syntax::is_strict_keyword(fw::Str::of_c_string(word))) << word;
  }
  // In byte order `Self` sorts before `_` and `zz` after `yield`, so these words also try the
  // lookup beyond both ends of the list above. `a` is a prefix of `abstract` and `as`, and a
  // prefix must not count as a match.
  for (const char* word : {"self", "Self", "super", "crate", "union", "default", "async", "await",
                           "dyn", "try", "gen", "a", "zz", ""}) {
    EXPECT_FALSE(syntax::is_strict_keyword(fw::Str::of_c_string(word))) << word;
  }
}

// In a 2015 crate `async`, `await` and `try` are names wherever a path may stand, and so is
// `dyn` where no bound follows it. The 2018 readings stay: `dyn` before a bound is a trait
// object, also before `::` (where 2015 would read a path `dyn::X`), and `async` before a
// bound's path is its modifier.
TEST(ParseType, NamesThatOnlyLaterEditionsReserve) {
  struct Case {
    const char* ty;
    const char* dump;
  };
  // What follows `dyn` decides the reading. In `Box<dyn>`, `dyn<u8>` and `dyn!()` no bound
  // follows, so it is a name. In `Box<dyn + Send>` it is still a name, but the `+` makes it the
  // first bound of a bare trait object.
  const Case cases[] = {
      {"async::Task", "async::Task"},
      {"try::Attempt<await>", "try::Attempt<await>"},
      {"await", "await"},
      {"::a::async::try::B", "::a::async::try::B"},
      {"<await as try::Tr>::X", "<qself>::try::Tr::X"},
      {"Vec<async::Task<T>>", "Vec<async::Task<T>>"},
      {"fn(async: u8, try: u16)", "BareFn"},
      {"Box<dyn>", "Box<dyn>"},
      {"dyn<u8>", "dyn<u8>"},
      {"(dyn, dyn)", "Tuple"},
      {"<dyn as Tr>::X", "<qself>::Tr::X"},
      {"dyn!()", "Macro(dyn)"},
      {"Box<dyn + Send>", "Box<TraitObject>"},
      {"dyn try::Attempt", "TraitObject"},
      {"dyn ::std::error::Error", "TraitObject"},
      {"dyn 'a + Tr", "TraitObject"},
      {"dyn (Tr)", "TraitObject"},
      {"dyn for<'a> Fn(&'a u8)", "TraitObject"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ty);
    DeriveInput d = parse(std::string("struct S(") + k.ty + ");");
    const Field& f = test::at(d.fields.list, 0);
    EXPECT_EQ(dump(d.tokens, f.ty), k.dump);
    // The dump shows how the tokens were read, and this shows that the type took all of them. A
    // kind such as `TraitObject` hides its contents, so a type that ended too early could pass the
    // dump alone.
    EXPECT_EQ(text(d, f.ty.range), canon(k.ty));
  }

  // Bounds and where clauses: a trait at a 2015 path, and 2018's `async` modifier.
  struct Bounds {
    const char* item;
    std::size_t predicates;
  };
  // The predicate count shows where the commas were taken as separators: in the first item `T:
  // await` and `for<'a> &'a T: dyn::Tr` are two predicates. In the last one the reserved words
  // stand as a parameter name, a bounded type, a path segment and an associated type name.
  const Bounds bounds[] = {
      {"struct S<T: try::Attempt + async::Tr>(T) where T: await, for<'a> &'a T: dyn::Tr;", 2},
      {"struct S<F: async Fn() + async::Fn()>(F) where F: async FnOnce();", 1},
      {"struct S<await>(await) where await: try::Tr<async = u8>;", 1},
  };
  for (const Bounds& k : bounds) {
    SCOPED_TRACE(k.item);
    DeriveInput d = parse(k.item);
    EXPECT_EQ(d.generics.params.size(), 1u);
    // An ASSERT because the next line dereferences the optional. It leaves the whole test on
    // failure, so the remaining rows do not run.
    ASSERT_TRUE(d.generics.where_clause.has_value());
    EXPECT_EQ(d.generics.where_clause->predicates.size(), k.predicates);
  }
}

// Every form of type, as the type of a field of a tuple struct, of a named field of a union and
// of a struct variant; in each the field's range is exactly the type's text.
TEST(ParseType, EveryFormInEveryItemKind) {
  struct Case {
    const char* ty;
    const char* dump;
  };
  // Some neighbouring rows differ by one token. `(T)` is Paren but `(T,)` is Tuple; `Box<Fn(A, B)
  // -> C>` holds a path, but a `+` after a path makes a trait object. In `Foo<3, -1, { N + 1 }, N,
  // true>` the lone `N` is read as a type, since syntax alone cannot tell a constant's name from a
  // type's. `'c'` is a character constant, not a lifetime.
  const Case cases[] = {
      {"u8", "u8"},
      {"std::io::Error", "std::io::Error"},
      {"::core::fmt::Error", "::core::fmt::Error"},
      {"crate::a::B", "crate::a::B"},
      {"self::B", "self::B"},
      {"super::B", "super::B"},
      {"Self", "Self"},
      {"r#type", "type"},
      {"Vec<T>", "Vec<T>"},
      {"Vec::<T>", "Vec<T>"},
      {"Option<Box<T>>", "Option<Box<T>>"},
      {"Vec<Vec<Vec<u8>>>", "Vec<Vec<Vec<u8>>>"},
      {"Result<u8, T,>", "Result<u8,T>"},
      {"Cow<'a, str>", "Cow<'a,str>"},
      {"Foo<3, -1, { N + 1 }, N, true>", "Foo<const 3,const - 1,const { N + 1 },N,const true>"},
      {"Foo<'static, 'c'>", "Foo<'static,const 'c'>"},
      {"dyn Iterator<Item = T>", "TraitObject"},
      {"Box<dyn Iterator<Item = T>>", "Box<TraitObject>"},
      {"I<Item = T, Item<'a> = &'a T, N = 3, K = { 3 }, M = -1>",
       "I<Item=T,Item=Ref('a),N=const,K=const,M=const>"},
      {"I<Item: Clone + 'a, Item<'a>: Tr>", "I<Item:,Item:>"},
      {"I<X<Y = u8>>", "I<X<Y=u8>>"},
      {"<T as Iterator>::Item", "<qself>::Iterator::Item"},
      {"<T as a::Tr<U>>::X<V>::Y", "<qself>::a::Tr<U>::X<V>::Y"},
      {"<T>::X", "<qself>::X"},
      {"<<T as A>::B as C>::D", "<qself>::C::D"},
      {"<Vec<u8>>::X", "<qself>::X"},
      {"Box<Fn(A, B) -> C>", "Box<Fn(..)>"},
      {"Box<dyn Fn(A) -> Vec<u8>>", "Box<TraitObject>"},
      {"Box<dyn Fn() -> Vec<Vec<u8>>>", "Box<TraitObject>"},
      {"Box<Tr + Send>", "Box<TraitObject>"},
      {"Box<for<'a> Fn(&'a u8)>", "Box<TraitObject>"},
      {"Box<(Tr) + Send>", "Box<TraitObject>"},
      {"Box<dyn Tr<T>>", "Box<TraitObject>"},
      {"Box<'a + Debug>", "Box<TraitObject>"},
      {"Box<'a + Debug + Send>", "Box<TraitObject>"},
      {"Box<'a + for<'b> Fn(&'b u8) -> u8 + Send>", "Box<TraitObject>"},
      {"'a + Tr", "TraitObject"},
      {"('a + Debug)", "Paren"},
      {"&T", "Ref"},
      {"&'a T", "Ref('a)"},
      {"&'a mut T", "Ref('a)"},
      {"&mut T", "Ref"},
      {"&&'b T", "Ref"},
      {"&'static str", "Ref('static)"},
      {"*const T", "Ptr"},
      {"*mut T", "Ptr"},
      {"[T]", "Slice"},
      {"[T; 3]", "Array"},
      {"[u8; N * 2 + f(x, y)]", "Array"},
      {"[[u8; 4]; 2]", "Array"},
      {"()", "Tuple"},
      {"(T,)", "Tuple"},
      {"(A, B)", "Tuple"},
      {"(A, B,)", "Tuple"},
      {"(T)", "Paren"},
      {"(dyn A + B)", "Paren"},
      {"fn()", "BareFn"},
      {"fn(u8) -> u8", "BareFn"},
      {"fn(a: u8, _: u16, #[attr] C) -> Vec<u8>", "BareFn"},
      {"for<'a> fn(&'a u8) -> &'a u8", "BareFn"},
      {"unsafe extern \"C\" fn(*const u8, ...)", "BareFn"},
      {"unsafe extern \"C\" fn(fmt: *const u8, args: ...)", "BareFn"},
      {"extern fn()", "BareFn"},
      {"unsafe fn()", "BareFn"},
      {"fn() -> !", "BareFn"},
      {"dyn Tr", "TraitObject"},
      {"dyn A + B + 'a", "TraitObject"},
      {"dyn 'a + A", "TraitObject"},
      {"dyn for<'a> Fn(&'a u8)", "TraitObject"},
      {"dyn ::std::error::Error + Send + Sync + 'static", "TraitObject"},
      {"dyn ?Sized + Tr", "TraitObject"},
      {"impl Tr", "ImplTrait"},
      {"impl A + B + 'a", "ImplTrait"},
      {"impl Tr + use<'a, T>", "ImplTrait"},
      {"impl ~const Tr + const Tr2", "ImplTrait"},
      {"!", "Never"},
      {"_", "Infer"},
      {"Vec<_>", "Vec<Infer>"},
      {"m!()", "Macro(m)"},
      {"a::m![x, y]", "Macro(a::m)"},
      {"m! { x }", "Macro(m)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ty);
    std::string ty = k.ty;
    // The same type is placed before a closing parenthesis and before closing braces, with and
    // without a field name in front, so its range must start after the `f:` and stop at the end of
    // the group in each.
    const std::string items[] = {
        "struct S(" + ty + ");",
        "union U { f: " + ty + " }",
        "enum E { V { f: " + ty + " } }",
    };
    for (const std::string& item : items) {
      SCOPED_TRACE(item);
      DeriveInput d = parse(item);
      // An enum keeps its fields inside its variants, and the other two items keep them directly
      // on the input.
      const Fields& fields =
          d.kind == DeriveInput::Kind::Enum ? test::at(d.variants, 0).fields : d.fields;
      // A comma inside the type must not split the field: `(A, B)` or `Result<u8, T,>` is still
      // one field. The check also guards the index on the next line.
      ASSERT_EQ(fields.list.size(), 1u);
      const Field& f = fields.list[0];
      EXPECT_EQ(dump(d.tokens, f.ty), k.dump);
      EXPECT_EQ(text(d, f.ty.range), canon(ty));
    }
  }
}

// parse_type takes a `+` bound list where it makes a trait object; parse_type_no_bounds stops in
// front of it. Both leave the cursor right after the type.
TEST(ParseType, BoundsAndWhereTheCursorStops) {
  struct Case {
    const char* text;
    bool bounds;
    const char* dump;
    const char* rest;
  };
  // In `Vec<u8>>= x` only the first `>` belongs to the type, so `>=` is left for the caller, and
  // `Vec<Vec<u8>>>= x` gives up two in the same way. `&dyn A + Send` leaves `+ Send` even with
  // bounds allowed, because the type behind a reference takes no bound list. In `Fn() -> u8 +
  // Send` the `+` extends the outer bounds and not the return type.
  const Case cases[] = {
      {"dyn A + B", true, "TraitObject", ""},
      {"dyn A + B", false, "TraitObject", "+ B"},
      {"impl A + 'a", false, "ImplTrait", "+ 'a"},
      {"A + Send", true, "TraitObject", ""},
      {"A + Send", false, "A", "+ Send"},
      {"&dyn A + Send", true, "Ref", "+ Send"},
      {"Vec<u8>>= x", true, "Vec<u8>", ">= x"},
      {"Vec<Vec<u8>>>= x", false, "Vec<Vec<u8>>", ">= x"},
      {"Vec<u8>, x", true, "Vec<u8>", ", x"},
      {"u8 as u16", false, "u8", "as u16"},
      {"Fn() -> u8 + Send", true, "TraitObject", ""},
      {"Fn() -> u8 + Send", false, "Fn(..)", "+ Send"},
      {"a::b::<c> {}", false, "a::b<c>", "{}"},
      {"'a + Tr", false, "TraitObject", "+ Tr"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TokenStream ts = test::lex(k.text, nullptr);
    Cursor c(ts);
    Type t = k.bounds ? parse_type(c) : parse_type_no_bounds(c);
    EXPECT_EQ(dump(ts, t), k.dump);
    // The rest is printed from the cursor to the end of the stream, so a parser that takes one
    // token too many or too few shows up here even when the dump is right.
    EXPECT_EQ(to_string(ts, TokenRange{c.pos(), ts.size()}), canon(k.rest));
    EXPECT_EQ(t.range.end, c.pos());
  }
}

// Like parse, but `__G__(..)` in the text stands for an invisible group, the wrapper in which a
// macro fragment reaches the derive.
DeriveInput parse_invisible(std::string_view text) {
  return parse_derive_input(test::lex_invisible(text));
}

// Macro fragments wherever rustc takes them: a `$l:lifetime` is a lifetime, a `$p:path` a
// whole path (a bound, the trait of a qualified path), a `$t:ty` a type that keeps its structure.
// In argument position a group that holds no type is a constant.
TEST(ParseType, MacroFragments) {
  struct Case {
    const char* item;
    const char* dump;  // of the first field's type
  };
  // Only a type fragment leaves a visible mark in the dump. Lifetimes and paths are looked
  // through, so `Cow<__G__('a), str>` prints just like `Cow<'a, str>`. `A<__G__(N + 1)>` holds no
  // type and becomes a constant, while `A<__G__(B<..>)>` stays a type whose own argument is a
  // constant.
  const Case cases[] = {
      {"struct S(__G__(Vec<T>));", "«Vec<T>»"},
      {"struct S(__G__(Option<u8>));", "«Option<u8>»"},
      {"struct S(__G__(&'a T));", "«Ref('a)»"},
      {"struct S(Vec<__G__(T)>);", "Vec<«T»>"},
      {"struct S(__G__(__G__(Vec<T>)));", "«Vec<T>»"},
      {"struct S { f: Box<__G__(Tr) + Send> }", "Box<TraitObject>"},
      {"struct S { f: A<__G__(N + 1)> }", "A<const N + 1>"},
      {"struct S(Foo<__G__(3)>);", "Foo<const 3>"},
      {"struct S(A<__G__(B<__G__(N + 1)>)>);", "A<«B<const N + 1>»>"},
      {"struct S(Cow<__G__('a), str>);", "Cow<'a,str>"},
      {"struct S(Cow<__G__(__G__('a)), str>);", "Cow<'a,str>"},
      {"struct S(&__G__('a) str);", "Ref('a)"},
      {"struct S(&__G__('a) mut str);", "Ref('a)"},
      {"struct S(Box<dyn Debug + __G__('a)>);", "Box<TraitObject>"},
      {"struct S(Box<__G__('a) + Debug>);", "Box<TraitObject>"},
      {"struct S(Box<dyn __G__(std::fmt::Debug) + Send>);", "Box<TraitObject>"},
      {"struct S(Box<dyn __G__(Fn(u8) -> u8)>);", "Box<TraitObject>"},
      {"struct S(for<__G__('a)> fn(&__G__('a) u8));", "BareFn"},
      {"struct S(<u8 as __G__(Tr<T>)>::Assoc);", "<qself>::Tr<T>::Assoc"},
      {"struct S(<__G__(u8) as Tr>::Assoc);", "<qself>::Tr::Assoc"},
      {"struct S(I<Item = __G__(u8)>);", "I<Item=«u8»>"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    DeriveInput d = parse_invisible(k.item);
    EXPECT_EQ(dump(d.tokens, test::at(d.fields.list, 0).ty), k.dump);
  }

  DeriveInput vis = parse_invisible("struct S(__G__(pub(crate)) u8, __G__() u16);");
  EXPECT_EQ(text(vis, test::at(vis.fields.list, 0).vis), canon("pub(crate)"));
  EXPECT_EQ(dump(vis.tokens, test::at(vis.fields.list, 0).ty), "u8");
  // An empty visibility fragment prints as nothing, the same as no visibility at all, so its
  // length is checked instead of its text. The range covers one token, the group itself, and the
  // field's type starts after it.
  EXPECT_EQ(test::at(vis.fields.list, 1).vis.end - test::at(vis.fields.list, 1).vis.begin, 1u);

  // The whole content of the attribute's brackets may come in one invisible group. The path and
  // the meta form must then be found inside that group.
  DeriveInput attr = parse_invisible("#[__G__(error(\"x\"))] struct S;");
  ASSERT_EQ(attr.attrs.size(), 1u);
  EXPECT_EQ(dump(attr.tokens, attr.attrs[0].path), "error");
  EXPECT_EQ(attr.attrs[0].meta, Attribute::Meta::List);
}

// A reference keeps what it refers to, which is how a field's type is told to be a reference to
// a `Location`; `mut` shows before it. Fragments of macros are looked into as anywhere else.
TEST(ParseType, ReferencesKeepTheirReferent) {
  struct Case {
    const char* item;
    const char* referent;  // of the first field's type
  };
  // Each referent is one level down only. `&&'b mut T` is an outer reference without `mut` whose
  // referent prints as `Ref('b)`; the inner `mut` does not show. In the last row the reference
  // itself came in a group, and its kind must still be Reference.
  const Case cases[] = {
      {"struct S(&T);", "T"},
      {"struct S(&'a mut T);", "mut T"},
      {"struct S(&&'b mut T);", "Ref('b)"},
      {"struct S(&'static core::panic::Location<'static>);", "core::panic::Location<'static>"},
      {"struct S(&(dyn A + Send));", "Paren"},
      {"struct S(&__G__('a) mut str);", "mut str"},
      {"struct S(&'static __G__(Location<'static>));", "«Location<'static>»"},
      {"struct S(__G__(&'static Location<'static>));", "Location<'static>"},
  };
  for (const Case& k : cases) {
    DeriveInput d = parse_invisible(k.item);
    const Type& t = test::at(d.fields.list, 0).ty;
    ASSERT_EQ(t.kind, Type::Kind::Reference) << k.item;
    // The referent is held in a container, so its size is checked before the first element is
    // read.
    ASSERT_EQ(t.referent.size(), 1u) << k.item;
    EXPECT_EQ((t.mut ? "mut " : "") + dump(d.tokens, t.referent[0]), k.referent) << k.item;
  }
}

// Visibility of the item and of fields; in a tuple field `pub (A, B)` is `pub` and a tuple type.
TEST(ParseItem, Visibility) {
  struct Case {
    const char* item;
    const char* vis;
    const char* field_vis;
    const char* field_ty;
  };
  // After `pub`, a parenthesis is a restriction only when its content is one. `pub(crate)`
  // restricts, but `pub (crate::A)` also starts with `crate` and is a parenthesized type, because
  // a path goes on after it. `pub ()` is plain `pub` in front of the empty tuple.
  const Case cases[] = {
      {"struct S(u8);", "", "", "u8"},
      {"pub struct S(pub u8);", "pub", "pub", "u8"},
      {"pub(crate) struct S(pub(crate) u8);", "pub ( crate )", "pub ( crate )", "u8"},
      {"pub(self) struct S(pub(super) u8);", "pub ( self )", "pub ( super )", "u8"},
      {"pub(in a::b) struct S(pub(in crate::m) u8);", "pub ( in a :: b )", "pub ( in crate :: m )",
       "u8"},
      {"struct S(pub (A, B));", "", "pub", "Tuple"},
      {"struct S(pub (A));", "", "pub", "Paren"},
      {"struct S(pub (crate::A));", "", "pub", "Paren"},
      {"struct S(pub ());", "", "pub", "Tuple"},
      {"struct S { pub(crate) a: u8 }", "", "pub ( crate )", "u8"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    DeriveInput d = parse(k.item);
    EXPECT_EQ(text(d, d.vis), canon(k.vis));
    const Field& f = test::at(d.fields.list, 0);
    EXPECT_EQ(text(d, f.vis), canon(k.field_vis));
    EXPECT_EQ(dump(d.tokens, f.ty), k.field_ty);
  }
}

// Generic parameters: kind, name and declaration (the parameter without its default); the whole
// range keeps the default.
TEST(ParseItem, GenericParams) {
  struct Case {
    const char* params;
    std::vector<std::string> dump;  // "kind name | declaration | range"
  };
  // Closing brackets may be glued to what follows. In `<T: Tr = Vec<Vec<u8>>>` the three `>` close
  // two types and then the parameter list, and in `Iterator<Item = u8>= u8` the `>` ends the
  // arguments while the `=` starts the default. A dangling `:` or `+`, as in `<T:, U: Tr +>`,
  // stays in the declaration.
  const Case cases[] = {
      {"<>", {}},
      {"<'a, T, const N: usize>",
       {"L a | 'a | 'a", "T T | T | T", "C N | const N : usize | const N : usize"}},
      {"<'a: 'b + 'c, 'b,>", {"L a | 'a : 'b + 'c | 'a : 'b + 'c", "L b | 'b | 'b"}},
      {"<T: ?Sized + Clone + 'a>", {"T T | T : ? Sized + Clone + 'a | T : ? Sized + Clone + 'a"}},
      {"<T: for<'a> Fn(&'a u8) -> u8 + Send>",
       {"T T | T : for < 'a > Fn ( & 'a u8 ) -> u8 + Send | T : for < 'a > Fn ( & 'a u8 ) -> u8 + "
        "Send"}},
      {"<T: (Tr) + ~const Tr2 + const Tr3>",
       {"T T | T : ( Tr ) + ~ const Tr2 + const Tr3 | T : ( Tr ) + ~ const Tr2 + const Tr3"}},
      {"<T:, U: Tr +>", {"T T | T : | T :", "T U | U : Tr + | U : Tr +"}},
      {"<T = u8>", {"T T | T | T = u8"}},
      {"<T: Tr = Vec<Vec<u8>>>", {"T T | T : Tr | T: Tr = Vec<Vec<u8>>"}},
      {"<T: Iterator<Item = u8>= u8>",
       {"T T | T : Iterator < Item = u8 > | T: Iterator<Item = u8>= u8"}},
      {"<const N: usize = 3>", {"C N | const N : usize | const N : usize = 3"}},
      {"<const N: usize = { N }>", {"C N | const N : usize | const N : usize = { N }"}},
      {"<const N: i8 = -1>", {"C N | const N : i8 | const N : i8 = - 1"}},
      {"<const N: usize = M>", {"C N | const N : usize | const N : usize = M"}},
      {"<#[cfg(x)] 'a, #[attr] T, #[a] #[b] const N: u8>",
       {"L a | #[cfg ( x )] 'a | #[cfg ( x )] 'a", "T T | #[attr] T | #[attr] T",
        "C N | #[a] #[b] const N : u8 | #[a] #[b] const N : u8"}},
      {"<__G__('a), 'b: __G__('a) + 'c, T: __G__('a) + __G__(Debug) + Send>",
       {"L a | 'a | 'a", "L b | 'b : 'a + 'c | 'b : 'a + 'c",
        "T T | T : 'a + Debug + Send | T : 'a + Debug + Send"}},
      {"<T: ?__G__(Sized) + for<__G__('a)> __G__(Fn(&'a u8))>",
       {"T T | T : ? Sized + for<'a> Fn(&'a u8) | T : ? Sized + for<'a> Fn(&'a u8)"}},
      {"<const N: usize = __G__(3), T = __G__(u8)>",
       {"C N | const N : usize | const N : usize = 3", "T T | T | T = u8"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.params);
    DeriveInput d = parse_invisible(std::string("struct S") + k.params + ";");
    std::vector<std::string> got;
    for (const GenericParam& p : d.generics.params) {
      const char* kind = p.kind == GenericParam::Kind::Lifetime ? "L"
                         : p.kind == GenericParam::Kind::Type   ? "T"
                                                                : "C";
      // Builds the table's own format, with a lifetime's name shown without its apostrophe: `'a:
      // 'b` starts with `L a`.
      got.push_back(std::string(kind) + " " + d.tokens[p.name].text + " | " +
                    text(d, p.declaration) + " | " + text(d, p.range));
    }
    std::vector<std::string> want;
    for (const std::string& w : k.dump) {
      // Splits the expected text at its two separators, each three characters long, so that only
      // the code parts go through canon. For `T T | T | T = u8`, a is 3 and b is 7: the
      // declaration is the one character at 6, and the range starts at 10.
      std::size_t a = w.find(" | "), b = w.find(" | ", a + 3);
      want.push_back(w.substr(0, a) + " | " + canon(w.substr(a + 3, b - a - 3)) + " | " +
                     canon(w.substr(b + 3)));
    }
    // Comparing whole lists also checks the number and order of the parameters; for `<>` both
    // sides must be empty.
    EXPECT_EQ(got, want);
  }
}

// Where clauses in each place an item can have one, their predicates and a trailing comma.
TEST(ParseItem, WhereClauses) {
  struct Case {
    const char* item;
    std::vector<std::string> predicates;
    bool trailing_comma;
    std::size_t fields;
  };
  // A clause can be present and empty: `where;` has a value but no predicates, and `where T: {`
  // has one predicate without bounds. For a tuple struct the clause comes after the fields. The
  // enum row expects 0 fields because its field belongs to the variant.
  const Case cases[] = {
      {"struct S<T> where T: Tr { a: T }", {"T : Tr"}, false, 1},
      {"struct S<T> where T: Tr, { a: T }", {"T : Tr"}, true, 1},
      {"struct S<T>(T) where T: Tr;", {"T : Tr"}, false, 1},
      {"struct S<T>(T, u8) where T: Tr,;", {"T : Tr"}, true, 2},
      {"struct S<T> where T: Tr;", {"T : Tr"}, false, 0},
      {"struct S<T> where;", {}, false, 0},
      {"enum E<T> where T: Tr { A(T) }", {"T : Tr"}, false, 0},
      {"union U<T> where T: Copy { a: T }", {"T : Copy"}, false, 1},
      {"struct S<'a, 'b, 'c, T> where 'a: 'b + 'c, for<'x> &'x T: Tr, Vec<T>: Clone + Send, "
       "T::Item: Tr, <T as Tr>::X: Tr, T: Fn() -> u8, { a: T }",
       {"'a : 'b + 'c", "for < 'x > & 'x T : Tr", "Vec<T>: Clone + Send", "T :: Item : Tr",
        "<T as Tr>::X: Tr", "T : Fn ( ) -> u8"},
       true,
       1},
      {"struct S<T> where T: { a: T }", {"T :"}, false, 1},
      {"struct S<T>(T) where __G__('a): 'b + __G__('c), T: __G__('a), __G__(Vec<T>): __G__(Debug);",
       {"'a : 'b + 'c", "T : 'a", "Vec<T> : Debug"},
       false,
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    DeriveInput d = parse_invisible(k.item);
    ASSERT_TRUE(d.generics.where_clause.has_value());
    const WhereClause& w = *d.generics.where_clause;
    EXPECT_EQ(d.tokens[w.where_token].text, "where");
    std::vector<std::string> got;
    // A predicate's range leaves out the comma behind it, and that is why a trailing comma needs
    // its own flag to be noticed.
    for (const WherePredicate& p : w.predicates) got.push_back(text(d, p.range));
    std::vector<std::string> want;
    for (const std::string& p : k.predicates) want.push_back(canon(p));
    EXPECT_EQ(got, want);
    EXPECT_EQ(w.trailing_comma, k.trailing_comma);
    EXPECT_EQ(d.fields.list.size(), k.fields);
  }
}

// Field and variant ranges, field styles, discriminants, default field values.
TEST(ParseItem, FieldsAndVariants) {
  // The discriminants test where a variant ends. Commas inside `f::<u8, u16>(3)` or `<u8 as Tr<u8,
  // u16>>::V` belong to the expression, while in `x < y,` the `<` is a comparison and the comma
  // closes the variant. `a << <u8 as ..` has a shift and an opening bracket side by side.
  DeriveInput d = parse(
      "enum E {\n"
      "  /// doc\n"
      "  #[error(\"a\")] A,\n"
      "  B(#[from] io::Error, pub u8,),\n"
      "  C { #[source] pub(crate) inner: Box<dyn Error + Send>, n: u8 },\n"
      "  D = 1 + 2,\n"
      "  F(u8) = f::<u8, u16>(3),\n"
      "  I = <u8 as Tr<u8, u16>>::V,\n"
      "  J = x < y,\n"
      "  K = a << <u8 as Tr<u8, u16>>::V >> 1,\n"
      "  G {},\n"
      "  H(),\n"
      "}");
  ASSERT_EQ(d.kind, DeriveInput::Kind::Enum);
  ASSERT_EQ(d.variants.size(), 10u);
  struct Expected {
    const char* range;
    Fields::Style style;
    std::size_t fields;
    const char* discriminant;
  };
  // In the same order as the variants above. The doc comment appears as a `#[doc = ..]` attribute
  // in front of A, and a variant's range takes in its attributes and discriminant but not the
  // comma that separates it from the next.
  const Expected expected[] = {
      {"#[doc = \" doc\"] #[error ( \"a\" )] A", Fields::Style::Unit, 0, ""},
      {"B ( #[from] io :: Error , pub u8 , )", Fields::Style::Unnamed, 2, ""},
      {"C { #[source] pub ( crate ) inner : Box<dyn Error + Send>, n: u8 }", Fields::Style::Named,
       2, ""},
      {"D = 1 + 2", Fields::Style::Unit, 0, "1 + 2"},
      {"F(u8) = f::<u8, u16>(3)", Fields::Style::Unnamed, 1, "f::<u8, u16>(3)"},
      {"I = <u8 as Tr<u8, u16>>::V", Fields::Style::Unit, 0, "<u8 as Tr<u8, u16>>::V"},
      {"J = x < y", Fields::Style::Unit, 0, "x < y"},
      {"K = a << <u8 as Tr<u8, u16>>::V >> 1", Fields::Style::Unit, 0,
       "a << <u8 as Tr<u8, u16>>::V >> 1"},
      {"G { }", Fields::Style::Named, 0, ""},
      {"H ( )", Fields::Style::Unnamed, 0, ""},
  };
  for (std::size_t i = 0; i < d.variants.size(); ++i) {
    SCOPED_TRACE(i);
    const Variant& v = d.variants[i];
    EXPECT_EQ(text(d, v.range), canon(expected[i].range));
    EXPECT_EQ(v.fields.style, expected[i].style);
    EXPECT_EQ(v.fields.list.size(), expected[i].fields);
    // A variant without a discriminant is compared as an empty string, so a discriminant found
    // where none is written fails here as well.
    EXPECT_EQ(v.discriminant ? text(d, *v.discriminant) : "", canon(expected[i].discriminant));
  }
  EXPECT_EQ(d.tokens[d.variants[2].ident].text, "C");
  const Field& inner = d.variants[2].fields.list[0];
  // A field's range starts at its attributes and visibility and ends with its type.
  EXPECT_EQ(text(d, inner.range), canon("#[source] pub(crate) inner: Box<dyn Error + Send>"));
  EXPECT_EQ(d.tokens[*inner.ident].text, "inner");
  EXPECT_EQ(inner.attrs.size(), 1u);
  EXPECT_EQ(text(d, d.variants[1].fields.list[0].range), canon("#[from] io::Error"));
  EXPECT_FALSE(d.variants[1].fields.list[0].ident.has_value());

  // The range of a field stops before its default value, so `a: u8 = 3` yields `a: u8`. The
  // default must still be passed over up to its comma, or b would not be found as the second
  // field.
  DeriveInput s = parse("struct S { a: u8 = 3, b: Vec<u8> = Vec::new() }");
  ASSERT_EQ(s.fields.list.size(), 2u);
  EXPECT_EQ(text(s, s.fields.list[0].range), canon("a: u8"));
  EXPECT_EQ(text(s, s.fields.list[1].range), canon("b: Vec<u8>"));

  for (const char* unit : {"struct S;", "struct S {}", "struct S();", "enum E {}"}) {
    DeriveInput u = parse(unit);
    EXPECT_TRUE(u.fields.list.empty() && u.variants.empty()) << unit;
  }
  // All three structs are empty of fields, so the style is the one thing that tells `S;`, `S {}`
  // and `S();` apart.
  EXPECT_EQ(parse("struct S;").fields.style, Fields::Style::Unit);
  EXPECT_EQ(parse("struct S {}").fields.style, Fields::Style::Named);
  EXPECT_EQ(parse("struct S();").fields.style, Fields::Style::Unnamed);
}

// Attribute meta forms, the index that `args` points at, and the range from `#` through `]`.
TEST(ParseItem, Attributes) {
  DeriveInput d = parse(
      "#[error] #[error(\"x\", a)] #[error[x]] #[error{x}] #[doc = \"d\"] #[::a::b] "
      "#[a::error(x)] #[unsafe(no_mangle)] struct S;");
  struct Expected {
    const char* path;
    Attribute::Meta meta;
    const char* args;  // the group, or the `=` and what follows
  };
  // Any delimiter makes a List, not just parentheses. `unsafe` is a strict keyword in the table of
  // StrictKeywords and yet is accepted as an attribute's path.
  const Expected expected[] = {
      {"error", Attribute::Meta::Path, ""},
      {"error", Attribute::Meta::List, "( \"x\" , a )"},
      {"error", Attribute::Meta::List, "[ x ]"},
      {"error", Attribute::Meta::List, "{ x }"},
      {"doc", Attribute::Meta::NameValue, "= \"d\""},
      {"::a::b", Attribute::Meta::Path, ""},
      {"a::error", Attribute::Meta::List, "( x )"},
      {"unsafe", Attribute::Meta::List, "( no_mangle )"},
  };
  ASSERT_EQ(d.attrs.size(), 8u);
  for (std::size_t i = 0; i < d.attrs.size(); ++i) {
    SCOPED_TRACE(i);
    const Attribute& a = d.attrs[i];
    EXPECT_EQ(dump(d.tokens, a.path), expected[i].path);
    EXPECT_EQ(a.meta, expected[i].meta);
    EXPECT_TRUE(d.tokens[a.bracket].is_group(Delimiter::Bracket));
    // next on a group's index gives the index after everything in the group, so the attribute's
    // range ends together with its bracket.
    EXPECT_EQ(a.range.end, d.tokens.next(a.bracket));
    EXPECT_TRUE(d.tokens[a.range.begin].is_punct('#'));
    std::string args;
    if (a.meta != Attribute::Meta::Path) {
      // args points at the inner group or at the `=`, and the slice runs from there to the end of
      // the bracket. A Path attribute has no arguments, so its args index is not read.
      args = str(to_string(d.tokens, TokenRange{a.args, d.tokens.next(a.bracket)}));
    }
    EXPECT_EQ(args, canon(expected[i].args));
  }
}

TEST(ParseExpr, PathTurbofishAndVerbatim) {
  struct Case {
    const char* text;
    const char* path;
    const char* rest;
  };
  // In an expression `<` opens arguments only after `::`, so `a < b` stops in front of the `<`.
  // `a::{b}` leaves the `::` too, since no segment follows it. A qualified path keeps just the
  // part after its `>::`: `<T as Tr>::f::<U>` gives `f<U>`, without the trait, unlike the path of
  // a type.
  const Case paths[] = {
      {"a", "a", ""},
      {"a::b::C", "a::b::C", ""},
      {"::a::b", "::a::b", ""},
      {"Vec::<u8>::new()", "Vec<u8>::new", "( )"},
      {"f::<Vec<u8>>(x)", "f<Vec<u8>>", "( x )"},
      {"<T as Tr>::f::<U>", "f<U>", ""},
      {"<T>::C + 1", "C", "+ 1"},
      {"#[attr] x.y", "x", ". y"},
      {"self::x", "self::x", ""},
      {"a < b", "a", "< b"},
      {"a::{b}", "a", ":: { b }"},
      {"r#match", "match", ""},
  };
  for (const Case& k : paths) {
    SCOPED_TRACE(k.text);
    TokenStream ts = test::lex(k.text, nullptr);
    Cursor c(ts);
    Path p = parse_expr_path(c);
    EXPECT_EQ(dump(ts, p), k.path);
    EXPECT_EQ(to_string(ts, TokenRange{c.pos(), ts.size()}), canon(k.rest));
  }
  // Each of these has no complete path at the start. `<T as Tr>` lacks the segment after the
  // bracket, and `a::<` breaks off inside its arguments.
  for (const char* bad : {"", "struct", "1", ", x", "::", "<T as Tr>", "a::<"}) {
    SCOPED_TRACE(bad);
    TokenStream ts = test::lex(bad, nullptr);
    Cursor c(ts);
    EXPECT_THROW(parse_expr_path(c), Error);
  }

  // The path column is not used here; only the cursor is checked. `::new()` must come back
  // untouched, including its `::`, because a turbofish needs `::` and `<` together, and `<u8>`
  // without the `::` is left alone as well.
  const Case turbofish[] = {
      {"::<u8, Vec<T>>()", "", "( )"},
      {"::new()", "", ":: new ( )"},
      {"<u8>", "", "< u8 >"},
      {"x", "", "x"},
  };
  for (const Case& k : turbofish) {
    SCOPED_TRACE(k.text);
    TokenStream ts = test::lex(k.text, nullptr);
    Cursor c(ts);
    parse_turbofish(c);
    EXPECT_EQ(to_string(ts, TokenRange{c.pos(), ts.size()}), canon(k.rest));
  }

  // The path column holds the text of the expression. It ends at the first comma that is not
  // inside a group or angle brackets, and the role of a `<` depends on what precedes it: after an
  // operand, as in `a < b, c`, it compares and the comma ends the expression. `r#if` is a name and
  // so counts as an operand.
  const Case exprs[] = {
      {"a + b, c", "a + b", ", c"},
      {"f(a, b), c", "f ( a , b )", ", c"},
      {"f::<A, B>(x), c", "f::<A, B>(x)", ", c"},
      {"x", "x", ""},
      {"{ trait Trait { } }", "{ trait Trait { } }", ""},
      // A `<` that opens an operand opens a qualified path, whose commas are its own.
      {"<u8 as Tr<u8, u16>>::V, c", "<u8 as Tr<u8, u16>>::V", ", c"},
      {"-<T as Tr<A, B>>::C + 1, d", "-<T as Tr<A, B>>::C + 1", ", d"},
      {"x as <T as Tr<A, B>>::X, c", "x as <T as Tr<A, B>>::X", ", c"},
      {"a < <T as Tr<A, B>>::X, c", "a < <T as Tr<A, B>>::X", ", c"},
      {"<T>::f::<A, B>(x), c", "<T>::f::<A, B>(x)", ", c"},
      {"a < b, c", "a < b", ", c"},
      {"a << b, c", "a << b", ", c"},
      {"r#if < b, c", "r#if < b", ", c"},
  };
  for (const Case& k : exprs) {
    SCOPED_TRACE(k.text);
    TokenStream ts = test::lex(k.text, nullptr);
    Cursor c(ts);
    Expr e = parse_expr(c);
    EXPECT_EQ(e.kind, Expr::Kind::Verbatim);
    EXPECT_EQ(to_string(ts, e.range), canon(k.path));
    EXPECT_EQ(to_string(ts, TokenRange{c.pos(), ts.size()}), canon(k.rest));
  }
}

// Malformed and truncated input is a located Error, never a crash or an internal error.
TEST(ParseErrors, MessagesAndLocations) {
  struct Case {
    const char* text;
    const char* located;
  };
  // Input that ends inside a group is reported at the closing delimiter: in `struct S { a: }` that
  // is the brace in column 15. At the end of the whole text there is no token left to point at, so
  // the location is `0:0-0:0`.
  const Case cases[] = {
      {"fn f() {}", "1:1-1:1: expected one of: `struct`, `enum`, `union`"},
      {"struct", "0:0-0:0: unexpected end of input, expected identifier"},
      {"struct S { a: }", "1:15-1:15: unexpected end of input, expected type"},
      {"struct S { a u8 }", "1:14-1:14: expected `:`"},
      {"struct S(u8)", "0:0-0:0: unexpected end of input, expected `;`"},
      {"struct S(*u8);", "1:11-1:11: expected `const` or `mut`"},
      {"struct S<T { }", "1:12-1:12: expected `>`"},
      {"struct S { a: u8 } x", "1:20-1:20: unexpected token"},
      {"enum E { A = }", "1:14-1:14: unexpected end of input, expected expression"},
      {"struct S { a: [u8;] }", "1:19-1:19: unexpected end of input, expected array length"},
      {"struct S { a: struct }", "1:15-1:15: expected type"},
      {"union { a: u8 }", "1:1-1:1: expected one of: `struct`, `enum`, `union`"},
      {"struct S { a: Vec<u8 }", "1:22-1:22: unexpected end of input, expected `>`"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // The source has to outlive the parse, because located needs it to turn the error's span into
    // line and column.
    Source src(k.text);
    try {
      parse_derive_input(src.tokens);
      ADD_FAILURE() << "parsed";
    } catch (const Error& e) {
      EXPECT_EQ(test::located(src, e), k.located);
    }
  }
}

TEST(ParseErrors, GarbageIsRejectedSafely) {
  // Here the type of the exception counts and not its message. Many rows are cut off in the middle
  // of a rule, others have the wrong shape for their item, such as `union U(u8);` without named
  // fields, `enum E;` without a body or `const N` without a type.
  const char* garbage[] = {
      "",
      "#",
      "#[]",
      "# !",
      "#[a b] struct S;",
      "pub",
      "pub(crate)",
      "struct S<",
      "struct S<'",
      "struct S<T: for<'a",
      "struct S<const N> ;",
      "struct S where",
      "struct S where T;",
      "struct S(pub(in) u8);",
      "struct S { a: <T as> }",
      "struct S { a: <T>:: }",
      "struct S { a: fn(a: ) }",
      "struct S { a: dyn ? }",  // a lone `dyn` is a 2015 type
      "struct S { a: impl }",
      "struct S { a: m! }",
      "struct S { a: &'a }",
      "struct S { a: T<Item => u8> }",
      "struct S { a: T<-x> }",
      "struct S { a: ::<T> }",
      "struct S { a: Fn(u8) -> }",
      "struct S { , }",
      "struct S ( , );",
      "enum E { A(u8) B }",
      "enum E { , }",
      "enum E;",
      "union U(u8);",
      "struct S { a: for<'a> }",
      "struct S { a: [] }",
      "struct S { a: {} }",
  };
  for (const char* g : garbage) {
    SCOPED_TRACE(g);
    EXPECT_THROW(parse(g), Error);
  }
}

// Nesting has no limit: every form parses 12,000 levels deep (rustc gives up short of 11,000),
// on the parser's own stack rather than the C++ one, and its tree is taken apart the same way.
// An error at the bottom still points at its token. Each form recurs through a different rule.
TEST(ParseType, NestingHasNoLimit) {
  constexpr std::size_t DEPTH = 12000;
  // Writes open and close DEPTH times each around inner. With `Vec<`, `u8` and `>` it gives a
  // tuple struct whose single field is `Vec<Vec<..u8..>>`. Prefix forms such as `&` have an empty
  // close.
  auto nested = [](const char* open, const char* inner, const char* close) {
    std::string ty;
    for (std::size_t i = 0; i < DEPTH; ++i) ty += open;
    ty += inner;
    for (std::size_t i = 0; i < DEPTH; ++i) ty += close;
    return "struct S(" + ty + ");";
  };
  struct Form {
    const char* open;
    const char* close;
  };
  const Form forms[] = {
      {"Vec<", ">"},        {"&", ""},
      {"(", ")"},           {"[", "]"},
      {"[", "; 3]"},        {"(u8, ", ")"},
      {"<", " as Tr>::X"},  {"<u8 as Tr<", ">>::X"},
      {"fn(", ")"},         {"Fn(", ")"},
      {"fn() -> ", ""},     {"*const ", ""},
      {"dyn Tr<", ">"},     {"I<X: Tr<", ">>"},
      {"I<Item = ", ">"},   {"Box<(", ")>"},
      {"for<'a> fn(", ")"}, {"Box<'a + Tr<", ">>"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.open);
    DeriveInput d = parse(nested(f.open, "u8", f.close));
    const Type& ty = test::at(d.fields.list, 0).ty;
    EXPECT_EQ(ty.range.begin, 3u);  // `struct`, `S` and the group, then the type
    // Group contents follow the group's own token directly, with no token for the closing
    // delimiter. The type fills the group at index 2, so both must end at the same index; an
    // earlier end would mean that some closing brackets were not taken.
    EXPECT_EQ(ty.range.end, d.tokens.next(2));

    // `;` cannot start a type, so the same nesting now fails at its deepest point, with all outer
    // levels still unfinished when the error is raised.
    Source src(nested(f.open, ";", f.close));
    // The column is the 9 characters of `struct S(`, then DEPTH copies of open, then 1 because
    // columns count from one. For `Vec<` that is 9 + 48000 + 1 = 48010.
    std::string at = "1:" + std::to_string(std::string_view("struct S(").size() +
                                           DEPTH * std::string_view(f.open).size() + 1);
    try {
      parse_derive_input(src.tokens);
      ADD_FAILURE() << "parsed";
    } catch (const Error& e) {
      EXPECT_EQ(test::located(src, e), at + "-" + at + ": expected type");
    }
  }
  // Bounds nest without types: `T: ((((Tr))))`, and `T: Tr<Item: Tr<Item: ...>>`.
  std::string parens = "struct S<T: " + std::string(DEPTH, '(') + "Tr" + std::string(DEPTH, ')');
  // Nested bounds must not add parameters: T stays the only one, however deep its bound goes.
  EXPECT_EQ(parse(parens + ">;").generics.params.size(), 1u);
  std::string constraints = "struct S<T: ";
  for (std::size_t i = 0; i < DEPTH; ++i) constraints += "Tr<Item: ";
  // One more `>` than there are levels, since the last one closes the parameter list of S.
  EXPECT_EQ(parse(constraints + "Tr" + std::string(DEPTH + 1, '>') + ";").generics.params.size(),
            1u);
  // Groups in attribute arguments are opaque and cost nothing.
  EXPECT_NO_THROW(parse("#[a" + std::string(DEPTH, '(') + std::string(DEPTH, ')') + "] struct S;"));
}

}  // namespace
}  // namespace fw::syntax
