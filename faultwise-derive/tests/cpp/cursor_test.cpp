// Cursor lookahead, forks, invisible groups and errors, over lexed and hand-built streams.
#include <gtest/gtest.h>

#include "support.hpp"
#include "syntax/cursor.hpp"

namespace fw::syntax {
namespace {

TEST(Cursor, PeekSkipsWholeTrees) {
  TokenStream ts = test::lex("a (b c) [d] e", nullptr);
  Cursor c(ts);
  EXPECT_EQ(c.peek(1)->delimiter, Delimiter::Parenthesis);
  EXPECT_TRUE(c.peek(3)->is_keyword("e"));
  EXPECT_EQ(c.peek(4), nullptr);
  // A group is stored as one token followed by its contents, so the indices are a=0, (=1, b=2,
  // c=3, [=4, d=5, e=6, and the second tree after `a` sits at 4.
  EXPECT_EQ(c.peek_index(2), 4u);
  EXPECT_EQ(c.peek_index(9), c.end());
  Cursor fork = c;
  fork.bump();
  // bump returns the index of the tree it steps over, here the parenthesis at 1, and leaves the
  // fork after the whole group.
  EXPECT_EQ(fork.bump(), 1u);
  EXPECT_TRUE(fork.is_group(Delimiter::Bracket));
  EXPECT_TRUE(c.is_keyword("a"));  // the fork left the original where it was
}

TEST(Cursor, PunctSequencesHonourSpacing) {
  TokenStream ts = test::lex(": : :: -> - >", nullptr);
  Cursor c(ts);
  EXPECT_TRUE(c.is_punct(':'));
  // The first two colons are separated by a space, so they do not join into `::`.
  EXPECT_FALSE(c.is_punct_seq("::"));
  c.bump();
  c.bump();
  EXPECT_TRUE(c.is_punct_seq("::"));
  EXPECT_FALSE(c.is_punct_seq(":::"));
  c.expect_punct_seq("::");
  EXPECT_TRUE(c.is_punct_seq("->"));
  c.expect_punct_seq("->");
  EXPECT_FALSE(c.is_punct_seq("->"));
  EXPECT_FALSE(c.is_punct_seq(""));
}

TEST(Cursor, Classifiers) {
  TokenStream ts = test::lex("r#if if 'a \"s\"", nullptr);
  ts.punct('\'', Spacing::Joint);  // a joint `'` with nothing after it is no lifetime
  Cursor c(ts);
  EXPECT_TRUE(c.is_ident());
  EXPECT_FALSE(c.is_keyword("if"));  // a raw identifier is no keyword
  c.bump();
  EXPECT_TRUE(c.is_keyword("if"));
  c.bump();
  EXPECT_TRUE(c.is_lifetime());
  EXPECT_FALSE(c.is_ident());
  // A lifetime is two tokens, a joint `'` and an identifier, so passing it takes two bumps.
  c.bump();
  c.bump();
  EXPECT_TRUE(c.is_literal());
  c.bump();
  EXPECT_TRUE(c.is_punct('\''));
  EXPECT_FALSE(c.is_lifetime());
}

TEST(Cursor, InvisibleGroupsAreSteppedIntoAndWalkedPast) {
  TokenStream ts;
  ts.ident("a");
  std::uint32_t outer = ts.open_group(Delimiter::None);
  std::uint32_t inner = ts.open_group(Delimiter::None);
  ts.ident("b");
  ts.close_group(inner);
  ts.ident("c");
  ts.close_group(outer);
  std::uint32_t empty = ts.open_group(Delimiter::None);
  ts.close_group(empty);
  ts.ident("d");
  Cursor c(ts);
  c.bump();
  EXPECT_TRUE(c.is_group(Delimiter::None));
  // One call goes down through both nested groups and stops at `b`.
  c.enter_invisible();
  EXPECT_TRUE(c.is_keyword("b"));
  // The inner group ends with `b`, and the cursor walks on to `c` without any explicit step out.
  c.bump();
  EXPECT_TRUE(c.is_keyword("c"));
  c.bump();
  // Entering an empty group lands on whatever follows it, here `d`.
  c.enter_invisible();
  EXPECT_TRUE(c.is_keyword("d"));
}

TEST(Cursor, ErrorsPointAtTheNextTokenOrTheEnd) {
  test::Source src("a (b) [\n]");
  Cursor c(src.tokens);
  auto message = [&](auto consume) {
    try {
      consume();
    } catch (const Error& e) {
      return test::located(src, e);
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { c.expect_punct(':'); }), "1:1-1:1: expected `:`");
  EXPECT_EQ(message([&] { c.expect_keyword("struct"); }), "1:1-1:1: expected `struct`");
  c.expect_ident();
  // A failed expect consumes nothing, so this check and the next both meet the group at 1:3.
  EXPECT_EQ(message([&] { c.expect_ident(); }), "1:3-1:3: expected identifier");
  EXPECT_EQ(message([&] { c.expect_group(Delimiter::Brace); }), "1:3-1:3: expected `{`");
  Cursor inner = Cursor::inside(src.tokens, c.expect_group(Delimiter::Parenthesis));
  inner.bump();
  // At the end of a group the error sits on the closing delimiter, the `)` in column 5.
  EXPECT_EQ(message([&] { inner.expect_punct(','); }),
            "1:5-1:5: unexpected end of input, expected `,`");
  Cursor empty = Cursor::inside(src.tokens, c.bump());
  EXPECT_TRUE(empty.eof());
  EXPECT_EQ(src.at(empty.span()), "2:1");
  // The top level has no closing delimiter to point at, so its end is reported as 0:0.
  EXPECT_EQ(message([&] { c.expect_ident(); }),
            "0:0-0:0: unexpected end of input, expected identifier");
  EXPECT_THROW(c.bump(), InternalError);
}

}  // namespace
}  // namespace fw::syntax
