// Which field types mention a type parameter, and which name the item itself.
#include "scope.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

syntax::DeriveInput parse(std::string_view text) {
  return syntax::parse_derive_input(test::lex(text));
}

ParamsInScope scope_of(const syntax::DeriveInput& input) {
  return ParamsInScope(input.tokens, input.generics, input.tokens[input.ident]);
}

bool field_intersects(const std::string& generics, const std::string& ty) {
  syntax::DeriveInput input = parse("struct S" + generics + " { f: " + ty + " }");
  return scope_of(input).intersects(test::at(input.fields.list, 0).ty);
}

TEST(ParamsInScope, Intersects) {
  struct {
    const char* ty;
    bool expected;
  } cases[] = {
      {"T", true},
      {"Vec<T>", true},
      {"Option<Box<T>>", true},
      {"Result<u8, T>", true},
      {"a::b::C<T>", true},
      {"<X as Tr>::Y<T>", true},
      {"<X as Tr<T>>::Y", true},
      {"Foo<'a, T>", true},
      {"Self", true},
      {"Option<Box<Self>>", true},
      {"U", false},
      {"&T", false},
      {"&'a mut T", false},
      {"[T]", false},
      {"[T; 2]", false},
      {"(T,)", false},
      {"*const T", false},
      {"fn(T)", false},
      {"Box<dyn Tr<T>>", false},
      {"T::Item", false},
      {"<T as Iterator>::Item", false},
      {"Foo<Item = T>", false},
      {"Foo<Item: T>", false},
      {"Fn(T) -> T", false},
      {"::T", false},
      {"T<u8>", false},
      {"Self::Item", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(field_intersects("<'a, T, const N: usize>", c.ty), c.expected) << c.ty;
  }
}

// What a macro hands on as a `$t:ty` is the type written out, and its `$l` and `$p` fragments
// are what they hold.
TEST(ParamsInScope, TypeFragmentsAreReadThrough) {
  struct {
    const char* ty;
    bool expected;
  } cases[] = {
      {"__G__(T)", true},          {"Vec<__G__(T)>", true},
      {"__G__(Vec<T>)", true},     {"__G__(&T)", false},
      {"__G__(U)", false},         {"__G__(Rc<__G__(T)>)", true},
      {"Cow<__G__('a), T>", true}, {"<u8 as __G__(Tr<T>)>::X", true},
  };
  for (const auto& c : cases) {
    std::string item = std::string("struct S<'a, T> { f: ") + c.ty + " }";
    syntax::DeriveInput input = syntax::parse_derive_input(test::lex_invisible(item));
    EXPECT_EQ(scope_of(input).intersects(test::at(input.fields.list, 0).ty), c.expected) << c.ty;
  }
  syntax::DeriveInput input =
      syntax::parse_derive_input(test::lex_invisible("struct Expr<T> { f: Box<__G__(Expr<T>)> }"));
  EXPECT_TRUE(scope_of(input).names_item(test::at(input.fields.list, 0).ty));
}

bool field_names_item(const std::string& item, const std::string& ty) {
  syntax::DeriveInput input = parse(item + " { f: " + ty + " }");
  return scope_of(input).names_item(test::at(input.fields.list, 0).ty);
}

// Only `Self`, the item's name alone or `self::` and the name are taken for the item: a longer
// path may be another type of the same name, and a bound that goes missing for one breaks the
// impl.
TEST(ParamsInScope, NamesTheItem) {
  struct {
    const char* ty;
    bool expected;
  } cases[] = {
      {"Expr<T>", true},
      {"Box<Expr<T>>", true},
      {"Option<Box<Expr<T>>>", true},
      {"Vec<Pair<T, Expr<u8>>>", true},
      {"r#Expr<T>", true},
      {"Self", true},
      {"Pair<T, Box<Self>>", true},
      {"<u8 as Tr>::Out<Expr<T>>", true},
      {"other::Expr<T>", false},
      {"self::Expr<T>", true},
      {"Box<self::Expr<T>>", true},
      {"self::Exprs<T>", false},
      {"self::a::Expr<T>", false},
      {"super::Expr<T>", false},
      {"crate::Expr<T>", false},
      {"::Expr<T>", false},
      {"Expr<T>::Out", false},
      {"<Expr<T> as Tr>::Out", false},
      {"&'a Expr<T>", false},
      {"(Expr<T>,)", false},
      {"[Expr<T>; 2]", false},
      {"Box<dyn Tr<Expr<T>>>", false},
      {"Exprs<T>", false},
      {"Vec<T>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(field_names_item("struct Expr<'a, T>", c.ty), c.expected) << c.ty;
  }
  // A type parameter of the item's name shadows the item.
  EXPECT_FALSE(field_names_item("struct S<S>", "S"));
  EXPECT_FALSE(field_names_item("struct S<S>", "Vec<S>"));
  EXPECT_TRUE(field_names_item("struct S<S>", "Self"));
  EXPECT_TRUE(field_names_item("struct S<S>", "self::S"));
}

TEST(ParamsInScope, LifetimesAndConstsAreNotInScope) {
  for (const char* ty : {"[u8; N]", "Foo<N>", "N", "Foo<'a>", "a", "Box<Self>"}) {
    EXPECT_FALSE(field_intersects("<'a, const N: usize>", ty)) << ty;
  }
  EXPECT_FALSE(field_intersects("", "T"));
  EXPECT_FALSE(field_intersects("", "Box<Self>"));
}

}  // namespace
}  // namespace fw
