#include "fmt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"
#include "syntax/cursor.hpp"
#include "syntax/literal.hpp"

namespace fw {
namespace {

using syntax::Cursor;
using syntax::TokenRange;

struct Case {
  const char* input;
  const char* expected;
};

// --- explicit named arguments ------------------------------------------------------------------

std::string names(const FmtArguments& found) {
  std::string out;
  for (Str n : found.explicit_names) out += (out.empty() ? "" : " ") + n;
  return out;
}

TEST(ExplicitNamedArgs, FindsTheNamesOfNameValueArguments) {
  const Case cases[] = {
      {"", ""},
      {", a = 1, b = x.y(), c", "a b"},
      {", a == b", ""},
      {", r#type = 1", "r#type"},
      {", self = 1", "self"},
      {", a = 1,", "a"},
      {", a = 1, a = 2", "a"},
      {", f(x = 1), y = 2", "y"},
      {", |a, b = 1| a, c = 2", "c"},
      {", x < y, z = 1", "z"},
      // The first strategy cannot follow these; the top-level patterns still find the names.
      {", a =", "a"},
      {"extra, b = 1", "b"},
      {", x y, b = 1", "b"},
      // Read by patterns only, `Item =` between angle brackets counts too.
      {", x y, f::<A, Item = u8>()", "Item"},
  };
  for (const Case& c : cases) {
    test::Source src(c.input);
    Cursor cursor(src.tokens);
    EXPECT_EQ(names(explicit_named_args(cursor)), c.expected) << c.input;
    EXPECT_TRUE(cursor.eof()) << c.input;
  }
}

TEST(ExplicitNamedArgs, ArgumentByArgumentReadingFollowsExpressions) {
  // An angle-bracketed `Item =` is part of the expression, not an argument.
  test::Source generic(", f::<A, Item = u8>(), b = 1");
  Cursor c(generic.tokens);
  EXPECT_EQ(names(try_explicit_named_args(c)), "b");
  EXPECT_TRUE(c.eof());

  const char* failing[] = {", a =", "extra, b = 1", ", x y"};
  for (const char* input : failing) {
    test::Source src(input);
    Cursor cursor(src.tokens);
    EXPECT_THROW(try_explicit_named_args(cursor), syntax::Error) << input;
  }
}

TEST(ExplicitNamedArgs, PlatformKeepsExpressionsAsTokens) {
  EXPECT_FALSE(has_full_expression_parser());
}

TEST(ExplicitNamedArgs, TenThousandArguments) {
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += ", a" + std::to_string(i) + " = x.f(" + std::to_string(i) + ")";
  test::Source src(text);
  Cursor c(src.tokens);
  EXPECT_EQ(explicit_named_args(c).explicit_names.size(), 10000u);
}

// --- shorthand expansion -----------------------------------------------------------------------

// Fields written `a, b` (named; `r#type` is raw) or `0, 1` (positional).
Vec<Field> fields_of(std::string_view list) {
  Vec<Field> fields;
  while (!list.empty()) {
    std::size_t comma = list.find(", ");
    std::string_view name = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
    Field f;
    if (name[0] >= '0' && name[0] <= '9') {
      f.member.index = static_cast<std::uint32_t>(std::stoul(std::string(name)));
    } else {
      Token ident;
      ident.kind = syntax::TokenKind::Ident;
      ident.raw = name.substr(0, 2) == "r#";
      ident.text = test::kept(ident.raw ? name.substr(2) : name);
      f.member.ident = ident;
    }
    fields.push_back(f);
  }
  return fields;
}

// A display made from what stands inside `#[error(...)]`: the literal and the arguments after it.
Display display_of(const test::Source& src) {
  Display d;
  d.fmt = src.tokens[0];
  d.args.append_range(src.tokens, TokenRange{src.tokens.next(0), src.tokens.size()});
  d.needs_write_macro = !d.args.empty();
  return d;
}

const char* const TRAIT_NAMES[] = {"Debug",   "Display", "Octal",    "LowerHex", "UpperHex",
                                   "Pointer", "Binary",  "LowerExp", "UpperExp"};

// The format value (`(kept)` when the literal is the original token), the arguments, the uses
// and the flags.
std::string dump(const Display& d) {
  std::string out = str(*syntax::string_value(d.fmt));
  if (d.fmt.form == syntax::LiteralForm::Written) out += " (kept)";
  out += " |" + std::string(d.args.empty() ? "" : " ") + syntax::to_string(d.args) + " |";
  for (const auto& use : d.trait_uses) {
    out += " " + std::to_string(use.first) + ":" + TRAIT_NAMES[static_cast<int>(use.second)];
  }
  out += " |";
  if (d.needs_write_macro) out += " write";
  if (d.needs_as_display) out += " as_display";
  return out;
}

std::string expand(std::string_view fields, std::string_view attr) {
  test::Source src(attr);
  Display d = display_of(src);
  expand_shorthand(d, fields_of(fields));
  return dump(d);
}

struct ExpandCase {
  const char* fields;
  const char* attr;
  const char* expected;
};

TEST(ExpandShorthand, BindsFieldsThatPlaceholdersName) {
  const ExpandCase cases[] = {
      {"a, b", R"("x {a} y")",
       "x {a} y (kept) | , a = ( & a ) . as_display () | 0:Display | write as_display"},
      {"a, b", R"("{b:?}")", "{b:?} (kept) | , b = b | 1:Debug | write"},
      {"a, b", R"("{a:x} {a:X} {a}")",
       "{a:x} {a:X} {a} (kept) | , a = ( & a ) . as_display () | 0:Display 0:LowerHex 0:UpperHex "
       "| write as_display"},
      {"a, b", R"("{a:o}{a:b}{a:e}{a:E}{a:#?}")",
       "{a:o}{a:b}{a:e}{a:E}{a:#?} (kept) | , a = a | 0:Debug 0:Octal 0:Binary 0:LowerExp "
       "0:UpperExp | write"},
      {"a, b", R"("{a:>8}")", "{a:>8} (kept) | , a = a | 0:Display | write"},
      {"a, b", R"("{a:08.3}")", "{a:08.3} (kept) | , a = a | 0:Display | write"},
      {"a, b", R"("{a:width$}")", "{a:width$} (kept) | , a = a | 0:Display | write"},
      {"0, 1", R"("{0} and {1:?}")",
       "{_0} and {_1:?} | , _0 = ( & _0 ) . as_display () , _1 = _1 | 0:Display 1:Debug | write "
       "as_display"},
      {"0, 1", R"("{00}")",
       "{_0} | , _0 = ( & _0 ) . as_display () | 0:Display | write as_display"},
      {"r#type", R"("{r#type}")",
       "{r_type} | , r_type = ( & r#type ) . as_display () | 0:Display | write as_display"},
      {"a, b", R"("{a} {a}")",
       "{a} {a} (kept) | , a = ( & a ) . as_display () | 0:Display | write as_display"},
      // A field that a plain placeholder shows is bound for it wherever that placeholder stands,
      // and its other placeholders format that binding.
      {"a, b", R"("{a:?} {a}")",
       "{a:?} {a} (kept) | , a = ( & a ) . as_display () | 0:Debug 0:Display | write as_display"},
      {"a, b", R"("{a:x} {b:?} {a:X} {a} {b:>4}")",
       "{a:x} {b:?} {a:X} {a} {b:>4} (kept) | , a = ( & a ) . as_display () , b = b | 0:Display "
       "0:LowerHex 0:UpperHex 1:Debug 1:Display | write as_display"},
      {"0", R"("{0:?} {00}")",
       "{_0:?} {_0} | , _0 = ( & _0 ) . as_display () | 0:Debug 0:Display | write as_display"},
      {"a, b", R"("{{{a}}}")",
       "{{{a}}} (kept) | , a = ( & a ) . as_display () | 0:Display | write as_display"},
      {"a, b", R"(r#"{a} "q""#)",
       "{a} \"q\" (kept) | , a = ( & a ) . as_display () | 0:Display | write as_display"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(expand(c.fields, c.attr), c.expected) << c.attr;
}

// `{:p}` shows the pointer a field holds, so it formats the field's value, not the binding (a
// reference to the field); a field shown otherwise as well needs a second argument for that.
TEST(ExpandShorthand, PointerPlaceholdersFormatTheFieldsValue) {
  const ExpandCase cases[] = {
      {"p", R"("{p:p} {p:#p}")", "{p:p} {p:#p} (kept) | , p = * p | 0:Pointer | write"},
      {"0", R"("{0:p}")", "{_0:p} | , _0 = * _0 | 0:Pointer | write"},
      {"r#p", R"("{r#p:p}")", "{r_p:p} | , r_p = * r#p | 0:Pointer | write"},
      {"p", R"("{p} {p:p} {p:?} {p:p}")",
       "{p} {p_:p} {p:?} {p_:p} | , p = ( & p ) . as_display () , p_ = * p | 0:Debug 0:Display "
       "0:Pointer | write as_display"},
      {"p, p_", R"("{p:p} {p:x} {p_}")",
       "{p__:p} {p:x} {p_} | , p__ = * p , p = p , p_ = ( & p_ ) . as_display () | 0:LowerHex "
       "0:Pointer 1:Display | write as_display"},
      // The user's own argument is theirs to format.
      {"p", R"("{p:p} {p}", p = x)", "{p:p} {p} (kept) | , p = x | 0:Display 0:Pointer | write"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(expand(c.fields, c.attr), c.expected) << c.attr;
}

// A width or precision `N$` is the format macro's positional argument N: it names field N, as
// `{N}` does, wherever the placeholder's fill, flags and other count leave it.
TEST(ExpandShorthand, CountsNamePositionalFields) {
  const ExpandCase cases[] = {
      {"0, 1", R"("{0:>1$} {0:.1$}")",
       "{_0:>_1$} {_0:._1$} | , _0 = _0 , _1 = _1 | 0:Display | write"},
      {"0, 1", R"("{:1$}", x)", "{:_1$} | , x , _1 = _1 | | write"},
      {"0, 1", R"("{0:1>+#01$.0$} {1}")",
       "{_0:1>+#0_1$._0$} {_1} | , _0 = _0 , _1 = ( & _1 ) . as_display () | 0:Display 1:Display "
       "| write as_display"},
      {"0, 1", R"("{0:$^0$} {0:0$}")", "{_0:$^_0$} {_0:_0$} | , _0 = _0 | 0:Display | write"},
      {"0, 1", R"("{0:é<1$x}")", "{_0:é<_1$x} | , _0 = _0 , _1 = _1 | 0:LowerHex | write"},
      // Counts that name no positional field are left as written: an argument, a name, a number.
      {"0, 1", R"("{0:>2$.*}", x, y)", "{_0:>2$.*} | , x , y , _0 = _0 | 0:Display | write"},
      {"0", R"("{0:w$.p$} {0:5.1} {0:5x}")",
       "{_0:w$.p$} {_0:5.1} {_0:5x} | , _0 = _0 | 0:Display 0:LowerHex | write"},
      {"a, b", R"("{a:>1$}", x, y)", "{a:>1$} (kept) | , x , y , a = a | 0:Display | write"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(expand(c.fields, c.attr), c.expected) << c.attr;
}

// The names we make up (`_0`, `r_type`) stay clear of every name the call uses otherwise.
TEST(ExpandShorthand, MadeUpNamesStepAsideForNamesInUse) {
  const ExpandCase cases[] = {
      {"r_type, r#type", R"("{r_type} {r#type}")",
       "{r_type} {r_type_} | , r_type = ( & r_type ) . as_display () , r_type_ = ( & r#type ) . "
       "as_display "
       "() | 0:Display 1:Display | write as_display"},
      {"r_type, r#type", R"("{r#type} {r_type}")",
       "{r_type_} {r_type} | , r_type_ = ( & r#type ) . as_display () , r_type = ( & r_type ) . "
       "as_display "
       "() | 0:Display 1:Display | write as_display"},
      {"r#type", R"("{r#type} {r_type}")",
       "{r_type_} {r_type} | , r_type_ = ( & r#type ) . as_display () | 0:Display | write "
       "as_display"},
      {"r#type", R"("{r#type}", r_type = 1)",
       "{r_type_} | , r_type = 1 , r_type_ = ( & r#type ) . as_display () | 0:Display | write "
       "as_display"},
      {"0", R"("{0}", _0 = 1)",
       "{_0_} | , _0 = 1 , _0_ = ( & _0 ) . as_display () | 0:Display | write as_display"},
      {"0", R"("{0} {_0} {0:?}")",
       "{_0_} {_0} {_0_:?} | , _0_ = ( & _0 ) . as_display () , _0 = _0 | 0:Debug 0:Display | "
       "write "
       "as_display"},
      {"a", R"("{r#z} {r#z}")", "{r_z} {r_z} | , r_z = r#z | | write"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(expand(c.fields, c.attr), c.expected) << c.attr;
}

// A name that is no field is the format macro's to capture from the scope, as in its own format
// strings; only the generated method's own bindings are bound by us.
TEST(ExpandShorthand, NamesThatAreNoFieldsOrAreBoundAlready) {
  const ExpandCase cases[] = {
      {"a, b", R"("{z}")", "{z} (kept) | | | write"},
      {"a, b", R"("{MAX} {a} {z:?}")",
       "{MAX} {a} {z:?} (kept) | , a = ( & a ) . as_display () | 0:Display | write as_display"},
      {"r#type", R"("{type}")", "{type} (kept) | | | write"},
      {"a", R"("{self:?}")", "{self:?} (kept) | , self = self | | write"},
      {"0", R"("{_0}")", "{_0} (kept) | , _0 = _0 | | write"},
      {"0", R"("{_1} {_00}")", "{_1} {_00} (kept) | | | write"},
      {"a, b", R"("{a}", a = 5)", "{a} (kept) | , a = 5 | 0:Display | write"},
      {"a, b", R"("{a}", x,)",
       "{a} (kept) | , x , a = ( & a ) . as_display () | 0:Display | write as_display"},
      {"a, b", R"("{a}" extra)",
       "{a} (kept) | extra , a = ( & a ) . as_display () | 0:Display | write as_display"},
      // An index that names no field stays a positional argument.
      {"a, b", R"("{0}", x)", "{0} (kept) | , x | | write"},
      {"a, b", R"("{4294967295}", x)", "{4294967295} (kept) | , x | | write"},
      {"a, b", R"("{{a}} {}", x)", "{{a}} {} (kept) | , x | | write"},
      {"a, b", R"("{ a} {:?}")", "{ a} {:?} (kept) | | | write"},
      {"a, b", R"("plain")", "plain (kept) | | |"},
      {"a, b", R"("}")", "} (kept) | | | write"},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(expand(c.fields, c.attr), c.expected) << c.attr;
}

TEST(ExpandShorthand, LeavesFormatStringsItCannotFinishUnchanged) {
  const char* attrs[] = {
      R"("abc {")",        R"("{a")",       R"("{a:?")",      R"("{99999999999}")",
      R"("{4294967296}")", R"("{r#}")",     R"("{r#9a}")",    R"("{r#_}")",
      R"("{r#self}")",     R"("{r#Self}")", R"("{r#super}")", R"("{r#crate}")",
      R"("{b} {r#}")",
  };
  for (const char* attr : attrs) {
    std::string value = str(*syntax::string_value(test::Source(attr).tokens[0]));
    EXPECT_EQ(expand("a, b", attr), value + " (kept) | | | write") << attr;
  }
}

TEST(ExpandShorthand, NewTokensCarryTheLiteralSpan) {
  test::Source src(R"(x, "{0} {1:?}")");
  Display d;
  d.fmt = src.tokens[2];
  d.args.append_range(src.tokens, TokenRange{0, 1});  // `x`, kept as the user's
  expand_shorthand(d, fields_of("0, 1"));
  EXPECT_EQ(d.fmt.span, src.tokens[2].span);
  EXPECT_EQ(d.fmt.form, syntax::LiteralForm::String);
  EXPECT_EQ(d.args[0].span, src.tokens[0].span);
  for (std::uint32_t i = 1; i < d.args.size(); ++i) EXPECT_EQ(d.args[i].span, d.fmt.span) << i;

  // Unchanged text keeps the user's literal, which travels back by reference, so the compiler
  // can point inside it.
  test::Source kept(R"(r"{a} {z}")");
  Display k = display_of(kept);
  k.fmt.origin = 7;  // as the bridge numbers input leaves
  expand_shorthand(k, fields_of("a"));
  EXPECT_EQ(k.fmt.origin, 7u);
  EXPECT_EQ(k.fmt.text, R"(r"{a} {z}")");
}

TEST(ExpandShorthand, LargeFormatStrings) {
  // Many placeholders that one far `}` closes: each must not search the rest again.
  std::string open_run = "\"";
  for (int i = 0; i < 300000; ++i) open_run += "{a";
  open_run += "}\"";
  // Each placeholder's spec runs to that `}`; only the last one is plain.
  EXPECT_EQ(expand("a", open_run).substr(open_run.size() - 2),
            " (kept) | , a = ( & a ) . as_display () | 0:Display | write as_display");

  std::string fields, many = "\"";
  for (int i = 0; i < 10000; ++i) {
    fields += (i ? ", f" : "f") + std::to_string(i);
    many += "{f" + std::to_string(i) + ":?}";
  }
  many += "\"";
  test::Source src(many);
  Display d = display_of(src);
  expand_shorthand(d, fields_of(fields));
  EXPECT_EQ(d.trait_uses.size(), 10000u);
  EXPECT_EQ(d.args.size(), 40000u);
}

}  // namespace
}  // namespace fw
