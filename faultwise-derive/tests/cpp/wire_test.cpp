/*
 * Checks the binary token format in both directions: decode_input turns a buffer into a
 * TokenStream, and encode_output turns a stream back into bytes. Expected buffers are assembled by
 * hand with a small chained writer, so the exact byte layout is pinned here independently of the
 * encoder under test. Decoding numbers the leaf tokens in order, and encoding uses those numbers
 * to send untouched input back as references rather than by value. Tokens without an input origin
 * travel as records, or as source text where a long enough run of them can be lexed back
 * unchanged. Malformed and truncated buffers must yield an empty result, while an inconsistent
 * stream must throw.
 */
#include "wire.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"
#include "syntax/error.hpp"
#include "syntax/lexer.hpp"

namespace fw {
namespace {

using syntax::Delimiter;
using syntax::NO_ORIGIN;
using syntax::TokenKind;
using syntax::TokenStream;

using Bytes = std::vector<std::uint8_t>;

// Writes buffers record by record, as the compiler-facing side does.
struct Wire {
  Bytes bytes;

  // Returns the writer itself, as the other methods do, so that one record can be written as a
  // single chain of calls in byte order.
  Wire& u8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Wire& u32(std::uint32_t v) {
    // Least significant byte first, whatever the host's byte order: 0x01020304 is written as 04 03
    // 02 01.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(v >> shift));
    return *this;
  }
  Wire& text(const std::string& t) {
    // The prefix counts bytes, not characters, and no terminator follows the text.
    u32(std::uint32_t(t.size()));
    bytes.insert(bytes.end(), t.begin(), t.end());
    return *this;
  }
  // Writes only the header; the caller must follow it with exactly `children` trees. A nested
  // group counts as one child, whatever it holds. The three spans (whole, open, close) are
  // consecutive, so a group at span 4 also uses 5 and 6, and the next free span is 7.
  Wire& group(std::uint8_t delimiter, std::uint32_t span, std::uint32_t children) {
    return u8(0).u8(delimiter).u32(span).u32(span + 1).u32(span + 2).u32(children);
  }
  Wire& ident(const std::string& name, std::uint32_t span, bool raw = false) {
    return u8(1).u8(raw ? 1 : 0).u32(span).text(name);
  }
  Wire& punct(char c, bool joint, std::uint32_t span) {
    return u8(2).u8(std::uint8_t(c)).u8(joint ? 1 : 0).u32(span);
  }
  Wire& literal(const std::string& written, std::uint32_t span) {
    return u8(3).u32(span).text(written);
  }
  // `leaf` is the ordinal the decoder gave a non-group token, not its index in the stream. No span
  // follows: the token keeps the one it came with.
  Wire& ref(std::uint32_t leaf) { return u8(6).u32(leaf); }
  Wire& ref_at(std::uint32_t leaf, std::uint32_t span) { return u8(8).u32(leaf).u32(span); }
  // Carries no span at all, which is why only tokens without a user's span can travel this way.
  Wire& source(const std::string& text) { return u8(7).text(text); }
  // Zero in all three spans is how a group opened without a span is encoded; group() cannot write
  // this, since it would number them 0, 1, 2.
  Wire& created_group(std::uint8_t delimiter, std::uint32_t children) {
    return u8(0).u8(delimiter).u32(0).u32(0).u32(0).u32(children);
  }
};

// The tokens' texts view `b`, which the caller keeps.
Opt<TokenStream> decode(const Bytes& b) {
  return decode_input(b.data(), b.size());
}

// `r#type :: { 1 ( ) }` with compiler spans 1..: every kind of input record, nested.
Wire sample() {
  Wire w;
  w.ident("type", 1, true).punct(':', true, 2).punct(':', false, 3);
  // The brace group has two children, the literal and the empty parentheses. Its spans are 4 to 6,
  // so the literal takes 7 and the inner group 8 to 10.
  w.group(1, 4, 2).literal("1", 7).group(0, 8, 0);
  return w;
}

TEST(WireDecode, ReadsEveryRecordKindWithSpansSizesAndLeafOrdinals) {
  const Wire wire = sample();
  Opt<TokenStream> ts = decode(wire.bytes);
  ASSERT_TRUE(ts);
  EXPECT_EQ(syntax::to_string(*ts), "r#type:: { 1 () }");
  ASSERT_EQ(ts->size(), 6u);
  const auto& t = ts->tokens;
  EXPECT_TRUE(t[0].raw);
  EXPECT_EQ(t[0].text, "type");
  EXPECT_EQ(t[1].spacing, syntax::Spacing::Joint);
  EXPECT_EQ(t[2].spacing, syntax::Spacing::Alone);
  EXPECT_EQ(t[3].kind, TokenKind::Group);
  EXPECT_EQ(t[3].delimiter, Delimiter::Brace);
  // Size counts tokens, the group's own included: the braces, the literal and the inner group make
  // 3. An empty group therefore has size 1, never 0.
  EXPECT_EQ(t[3].size, 3u);
  EXPECT_EQ(t[3].span, 4u);
  EXPECT_EQ(t[3].open, 5u);
  EXPECT_EQ(t[3].close, 6u);
  EXPECT_EQ(t[4].text, "1");
  EXPECT_EQ(t[5].size, 1u);
  // Leaves are numbered in order; groups are never references.
  std::vector<std::uint32_t> origins;
  for (const auto& tok : t) origins.push_back(tok.origin);
  EXPECT_EQ(origins, (std::vector<std::uint32_t>{0, 1, 2, NO_ORIGIN, 3, NO_ORIGIN}));
}

TEST(WireDecode, EmptyBufferIsTheEmptyStream) {
  // A null pointer is accepted only together with length 0; the malformed cases below check that
  // null with a length is refused.
  Opt<TokenStream> ts = decode_input(nullptr, 0);
  ASSERT_TRUE(ts);
  EXPECT_TRUE(ts->empty());
}

TEST(WireRoundTrip, UnchangedInputComesBackAsReferencesInsideRebuiltGroups) {
  const Wire wire = sample();
  Opt<TokenStream> ts = decode(wire.bytes);
  ASSERT_TRUE(ts);
  Wire expected;
  // Leaves shrink to their ordinals, but groups are written out again with their three spans and
  // child count, because they have no ordinal to refer to.
  expected.ref(0).ref(1).ref(2).group(1, 4, 2).ref(3).group(0, 8, 0);
  EXPECT_EQ(test::to_std(encode_output(*ts)), expected.bytes);
}

// A copy relocated to where the user wrote what stands for it keeps its reference; a created
// token simply takes the span.
TEST(WireEncode, RelocatedCopiesTravelAsReferencesWithTheirLocation) {
  const Wire wire = sample();
  Opt<TokenStream> input = decode(wire.bytes);
  ASSERT_TRUE(input);
  TokenStream ts;
  ts.append(syntax::located_at(input->tokens[0], 7));
  // Relocating to the call site adds no location to the record: a plain reference is expected, not
  // one with a span.
  ts.append(syntax::located_at(input->tokens[1], syntax::CALL_SITE));
  TokenStream created;
  created.ident("x", 2);
  ts.append(syntax::located_at(created[0], 8));
  Wire expected;
  expected.ref_at(0, 7).ref(1).ident("x", 8);
  EXPECT_EQ(test::to_std(encode_output(ts, false)), expected.bytes);
}

TEST(WireEncode, NewTokensTravelByValue) {
  TokenStream ts;
  ts.ident("match", 3, true);
  // One operator becomes two punct tokens sharing span 4, the first joint and the last alone.
  ts.op("::", 4);
  std::uint32_t g = ts.open_group(Delimiter::Bracket, 5);
  ts.string_literal("a \"b\"", 6);
  ts.integer_literal(42, 7);
  ts.close_group(g);
  // A lexed literal keeps its written form, quotes included, and uses the verbatim literal record.
  // The string and integer made above have record kinds of their own, holding the unescaped value
  // and the digits.
  ts.append_all(test::lex("'x'", nullptr, 8));

  Wire w;
  w.ident("match", 3, true).punct(':', true, 4).punct(':', false, 4);
  // A group opened with a single span repeats it for whole, open and close, so Wire::group does
  // not fit here. The child count is 2, the string and the integer.
  w.u8(0).u8(2).u32(5).u32(5).u32(5).u32(2);
  w.u8(4).u32(6).text("a \"b\"");
  w.u8(5).u32(7).text("42");
  w.literal("'x'", 8);
  EXPECT_EQ(test::to_std(encode_output(ts)), w.bytes);
}

TEST(WireEncode, RunsOfCallSiteTokensTravelAsOneText) {
  TokenStream ts;
  ts.punct('#');
  std::uint32_t attr = ts.open_group(Delimiter::Bracket);
  ts.ident("allow");
  std::uint32_t args = ts.open_group(Delimiter::Parenthesis);
  ts.ident("x");
  ts.close_group(args);
  ts.close_group(attr);
  ts.ident("impl");
  ts.op("::");
  ts.ident("core");
  ts.ident("Name", 3);  // a user's span ends the run
  std::uint32_t body = ts.open_group(Delimiter::Brace);
  ts.append_all(syntax::lex("fn f(&self) ->", nullptr));
  ts.ident("arg", 4);
  ts.op("::");  // too short a run to pay for a parse of its own
  ts.close_group(body);
  std::uint32_t none = ts.open_group(Delimiter::None);
  ts.append_all(syntax::lex("a b c d e", nullptr));
  ts.close_group(none);

  Wire w;
  // A leading `#!` would be a shebang line to the compiler, hence the space.
  w.source(" # [allow (x ) ] impl :: core ").ident("Name", 3);
  // A group that holds a user's token is a record; a text in it counts as one child.
  w.created_group(1, 4).source("fn f (& self ) -> ").ident("arg", 4);
  // These two records are the third and fourth children of the braces, after the text and `arg`.
  w.punct(':', true, 0).punct(':', false, 0);
  // Text cannot write an invisible group.
  w.created_group(3, 1).source("a b c d e ");
  EXPECT_EQ(test::to_std(encode_output(ts)), w.bytes);
}

TEST(WireEncode, TextOnlyWhereItLexesBackToTheSameTokens) {
  using syntax::Spacing;
  struct Case {
    const char* what;
    // A plain function pointer suffices because the lambdas capture nothing; each one appends the
    // tokens under test to an empty stream.
    void (*build)(TokenStream&);
    Wire expected;
  };
  // Each case ends with five plain names, enough for a run of their own.
  const Case CASES[] = {
      {"raw identifier", [](TokenStream& ts) { ts.ident("match", 0, true); },
       Wire().source("r#match z z z z z ")},
      {"string escaped as the compiler escapes it",
       [](TokenStream& ts) { ts.string_literal("a\"b\\c\r\n\t\x01\x7f'"); },
       Wire().source("\"a\\\"b\\\\c\\r\\n\\t\\u{1}\\u{7f}'\" z z z z z ")},
      {"string beyond ASCII, which the compiler escapes by Unicode tables",
       [](TokenStream& ts) { ts.string_literal("\xcc\x81"); },
       Wire().u8(4).u32(0).text("\xcc\x81").source("z z z z z ")},
      {"integer", [](TokenStream& ts) { ts.integer_literal(42); }, Wire().source("42 z z z z z ")},
      {"lifetime after a joint punct",
       [](TokenStream& ts) {
         ts.punct('&', Spacing::Joint);
         ts.append_all(syntax::lex("'a", nullptr));
       },
       // Before a lifetime the compiler makes every punct alone: the joint `&` is a record.
       Wire().punct('&', true, 0).source("'a z z z z z ")},
      {"`'` before a user's name",
       [](TokenStream& ts) {
         ts.punct('\'', Spacing::Joint);
         ts.ident("a", 3);
       },
       Wire().punct('\'', true, 0).ident("a", 3).source("z z z z z ")},
      {"joint punct before a user's punct",
       [](TokenStream& ts) {
         ts.append_all(syntax::lex("a::b::c", nullptr));
         ts.punct('=', Spacing::Joint);
         ts.punct('>', Spacing::Alone, 3);
       },
       Wire().source("a :: b :: c ").punct('=', true, 0).punct('>', false, 3).source("z z z z z ")},
      {"joint punct that ends its group",
       [](TokenStream& ts) {
         std::uint32_t g = ts.open_group(Delimiter::Parenthesis);
         ts.append_all(syntax::lex("a b c d e", nullptr));
         ts.punct(':', Spacing::Joint);
         ts.close_group(g);
       },
       Wire().created_group(0, 2).source("a b c d e ").punct(':', true, 0).source("z z z z z ")},
      {"`//` and `##`, which text reads as a comment and a reserved token",
       [](TokenStream& ts) {
         ts.op("//");
         ts.op("##");
       },
       Wire().punct('/', true, 0).punct('/', false, 0).punct('#', true, 0).source(" # z z z z z ")},
  };
  for (const Case& c : CASES) {
    TokenStream ts;
    c.build(ts);
    // The trailing names show whether the tokens under test join the text or stay records in front
    // of it, and that a record does not stop later tokens from travelling as text.
    ts.append_all(syntax::lex("z z z z z", nullptr));
    EXPECT_EQ(test::to_std(encode_output(ts)), c.expected.bytes) << c.what;
  }
}

TEST(WireEncode, WithoutTextRunsLexedTokensEncodeAsTheirInput) {
  TokenStream ts = syntax::lex("a::b(1)", nullptr);
  Wire w;
  w.ident("a", 0).punct(':', true, 0).punct(':', false, 0).ident("b", 0);
  w.created_group(0, 1).literal("1", 0);
  // Passing false turns text runs off, so even these call-site tokens become single records. That
  // matters for the next step, since the decoder refuses text records in its input.
  EXPECT_EQ(test::to_std(encode_output(ts, false)), w.bytes);
  Opt<TokenStream> decoded = decode(w.bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(syntax::to_string(*decoded), "a::b ( 1 )");
}

TEST(WireDecode, RejectsEveryMalformedBuffer) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each buffer breaks one rule. Delimiters run from 0 to 3, so 4 is the first bad one. The length
  // near 2^32 would wrap if added to a 32-bit position, and so must be checked against the bytes
  // that remain. In the nested case the outer group has its one child, but that child's own tree
  // is absent.
  const Case CASES[] = {
      {"unknown tag", Wire().u8(7).bytes},
      {"output-only tag in input", Wire().ref(0).bytes},
      {"string tag in input", Wire().u8(4).u32(1).text("a").bytes},
      {"text tag in input", Wire().source("a").bytes},
      {"bad delimiter", Wire().u8(0).u8(4).u32(1).u32(2).u32(3).u32(0).bytes},
      {"raw flag not 0 or 1", Wire().u8(1).u8(2).u32(1).text("a").bytes},
      {"joint flag not 0 or 1", Wire().u8(2).u8('+').u8(2).u32(1).bytes},
      {"punct that is a letter", Wire().punct('a', false, 1).bytes},
      {"punct that is NUL", Wire().punct('\0', false, 1).bytes},
      {"empty identifier", Wire().ident("", 1).bytes},
      {"empty literal", Wire().literal("", 1).bytes},
      {"text longer than the buffer", Wire().u8(3).u32(1).u32(5).u8('1').bytes},
      {"text length near 2^32", Wire().u8(3).u32(1).u32(0xFFFFFFFF).u8('1').bytes},
      {"group claiming more trees than follow", Wire().group(0, 1, 2).ident("a", 4).bytes},
      {"nested group left open", Wire().group(0, 1, 1).group(1, 4, 1).bytes},
      {"half a span", Wire().u8(2).u8('+').u8(0).u8(1).u8(0).bytes},
  };
  for (const Case& c : CASES) EXPECT_FALSE(decode(c.bytes)) << c.what;

  EXPECT_FALSE(decode_input(nullptr, 4)) << "null data with a length";
}

TEST(WireDecode, RejectsEveryTruncation) {
  // Inside a group every prefix is incomplete, whether it cuts a record or falls between two.
  Wire w;
  w.group(0, 1, 1);
  Bytes inner = sample().bytes;
  w.bytes.insert(w.bytes.end(), inner.begin(), inner.end());
  // The child count follows the tag, the delimiter and three 4-byte spans, so its low byte is at
  // offset 14. Changing only that byte is enough, since the count is little-endian and small.
  w.bytes[1 + 1 + 12] = 4;  // the group holds the sample's four top-level trees
  ASSERT_TRUE(decode(w.bytes));
  // Starts at 1 because the empty prefix is valid: it decodes to the empty stream.
  for (std::size_t len = 1; len < w.bytes.size(); ++len)
    EXPECT_FALSE(decode_input(w.bytes.data(), len)) << "prefix of " << len << " bytes";
}

TEST(WireRoundTrip, DeepNestingNeitherRecursesNorLosesStructure) {
  // Deep enough that one call frame per level would be likely to exhaust the stack, in the decoder
  // or the encoder.
  constexpr std::uint32_t DEPTH = 100000;
  Wire w;
  // Each group uses three spans, so level i starts at 1 + 3 * i and no two tokens share one.
  for (std::uint32_t i = 0; i < DEPTH; ++i) w.group(0, 1 + 3 * i, 1);
  w.ident("x", 1 + 3 * DEPTH);
  Opt<TokenStream> ts = decode(w.bytes);
  ASSERT_TRUE(ts);
  ASSERT_EQ(ts->size(), DEPTH + 1);
  EXPECT_EQ(ts->tokens[0].size, DEPTH + 1);
  // The innermost group holds only `x`, so its size is 2. The name is leaf 0 despite its index of
  // 100000, because groups take no ordinal.
  EXPECT_EQ(ts->tokens[DEPTH - 1].size, 2u);
  EXPECT_EQ(ts->tokens[DEPTH].origin, 0u);

  Wire expected;
  for (std::uint32_t i = 0; i < DEPTH; ++i) expected.group(0, 1 + 3 * i, 1);
  expected.ref(0);
  EXPECT_EQ(test::to_std(encode_output(*ts)), expected.bytes);
}

TEST(WireEncode, GroupSizeOverrunningTheStreamIsAnInternalError) {
  TokenStream ts;
  std::uint32_t g = ts.open_group(Delimiter::Parenthesis);
  ts.ident("a");
  ts.close_group(g);
  // The real size is 2, the group and `a`. With 5 the group claims to end past the last token, and
  // the encoder must throw rather than read there.
  ts.tokens[0].size = 5;
  EXPECT_THROW(encode_output(ts), InternalError);
}

}  // namespace
}  // namespace fw
