#include <gtest/gtest.h>

#include "support.hpp"
#include "syntax/parse.hpp"

namespace fw::syntax {
namespace {

using test::Source;

DeriveInput parse(std::string_view text) { return parse_derive_input(Source(text).tokens); }

TEST(Parse, SimpleStruct) {
  DeriveInput d = parse("#[derive(Error)] pub struct S { a: u8, pub b: Vec<String> }");
  ASSERT_EQ(d.fields.list.size(), 2u);
  EXPECT_EQ(to_string(d.tokens, d.fields.list[1].range), "pub b : Vec < String >");
}

}  // namespace
}  // namespace fw::syntax
