// Format strings of display attributes.
//
// `::core::write!` knows only positional and named arguments, while `#[error("{var}")]` names a
// field. So each placeholder that names a field (or any other name) is rewritten to name a format
// argument, and that argument is appended, bound to the binding the generated `fmt` makes for the
// field: `{var}` binds `var = var`, `{0}` becomes `{_0}` bound to `_0 = _0`, `{r#type}` becomes
// `{r_type}` bound to `r_type = r#type`. A field in a placeholder without a spec is bound through
// `.as_display()`, which lets types that display only through a helper, such as paths, be named
// directly.
//
// A name the user's own arguments already bind (`code = self.code()`) must not be bound twice,
// so the explicit names are found first. That needs to know where each argument ends, which is
// the expression scanner's job; when it cannot follow an argument, a token-pattern reading of
// the top level does instead.
//
// Nothing here reports an error: whatever cannot be rewritten is left for the formatting macro
// to reject with its own, better message.
#include "fmt.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "scan_expr.hpp"
#include "syntax/chars.hpp"
#include "syntax/literal.hpp"
#include "syntax/parse.hpp"

namespace fw {
namespace {

using syntax::Cursor;
using syntax::Delimiter;
using syntax::is_ascii_digit;
using syntax::is_ascii_letter;
using syntax::Spacing;
using syntax::TokenKind;
using syntax::TokenRange;

// The formatting trait a placeholder's spec asks for, by its last character.
struct TraitChar {
  char last;
  Trait trait;
};
constexpr TraitChar PLACEHOLDER_TRAITS[] = {
    {'?', Trait::Debug},   {'o', Trait::Octal},  {'x', Trait::LowerHex}, {'X', Trait::UpperHex},
    {'p', Trait::Pointer}, {'b', Trait::Binary}, {'e', Trait::LowerExp}, {'E', Trait::UpperExp},
};

Trait trait_of_spec(std::string_view spec) {
  if (spec.empty()) return Trait::Display;
  for (const TraitChar& t : PLACEHOLDER_TRAITS) {
    if (t.last == spec.back()) return t.trait;
  }
  return Trait::Display;
}

bool is_ident_char(char ch) {
  return is_ascii_letter(ch) || is_ascii_digit(ch) || ch == '_';
}

// Words that are identifiers but can never be written raw.
bool can_be_raw(std::string_view word) {
  if (word.empty() || is_ascii_digit(word[0]) || word == "_") return false;
  return word != "self" && word != "Self" && word != "super" && word != "crate";
}

// Identifier text as members and argument names compare it: raw ones keep their `r#`.
std::string ident_text(const Token& ident) {
  return ident.raw ? "r#" + ident.text : ident.text;
}

// A named argument `name =` starts at the n-th tree ahead: an identifier (keywords too) and an
// `=` that does not begin `==`.
bool named_arg_at(const Cursor& c, unsigned n) {
  const Token* name = c.peek(n);
  const Token* eq = c.peek(n + 1);
  if (!name || name->kind != TokenKind::Ident || !eq || !eq->is_punct('=')) return false;
  const Token* after = c.peek(n + 2);
  return !(eq->spacing == Spacing::Joint && after && after->is_punct('='));
}

// Takes the `name =` that named_arg_at found, and records the name.
void take_named_arg(Cursor& c, FmtArguments& out) {
  out.explicit_names.insert(ident_text(c.stream()[c.bump()]));
  c.bump();
}

// Field positions by member: named members by identifier text, positional ones by index. The
// entries are (member, position) pairs, so a member written twice is found at its first position.
struct PositionTable {
  SortedSet<std::pair<std::string, std::uint32_t>> named;
  SortedSet<std::pair<std::uint32_t, std::uint32_t>> positional;

  explicit PositionTable(const std::vector<Field>& fields) {
    for (std::uint32_t p = 0; p < fields.size(); ++p) {
      const Member& m = fields[p].member;
      if (m.named()) {
        named.insert({ident_text(*m.ident), p});
      } else {
        positional.insert({m.index, p});
      }
    }
  }
  std::optional<std::uint32_t> of_name(const std::string& text) const {
    auto it = named.lower_bound({text, 0});
    if (it == named.end() || it->first != text) return std::nullopt;
    return it->second;
  }
  std::optional<std::uint32_t> of_index(std::uint32_t index) const {
    auto it = positional.lower_bound({index, 0});
    if (it == positional.end() || it->first != index) return std::nullopt;
    return it->second;
  }
};

bool ends_with_comma(const TokenStream& args) {
  if (args.empty()) return false;
  return args[args.last_tree(TokenRange{0, args.size()})].is_punct(',');
}

// Finds the first `}` at or after a position. Placeholders only move forward, so remembering
// the last answer keeps a string of many unclosed placeholders linear.
class CloseBraceFinder {
 public:
  explicit CloseBraceFinder(std::string_view text) : text_(text) {}
  std::size_t at_or_after(std::size_t pos) {
    if (found_ == std::string_view::npos || found_ < pos) found_ = text_.find('}', pos);
    return found_;
  }

 private:
  std::string_view text_;
  std::size_t found_ = std::string_view::npos;
};

// What a placeholder's `{` is followed by.
struct Placeholder {
  enum class Kind : std::uint8_t {
    Name,           // a name to bind: a field's, or any other
    ArgumentIndex,  // an index that names no field: a positional argument, kept as written
    Malformed,      // text the rewriting stops at
  };
  Kind kind = Kind::Malformed;
  Token value;                            // Name: the binding, `var`, `_0` or `r#type`
  std::optional<std::uint32_t> position;  // Name: the field it names, if any
};

// The rewriting of one format string. `rest` is the offset of what is not yet scanned.
class Expansion {
 public:
  Expansion(const Display& display, std::string_view value, const std::vector<Field>& fields)
      : span_(display.fmt.span),
        value_(value),
        positions_(fields),
        closes_(value),
        args_(display.args),
        comma_(ends_with_comma(display.args)) {
    Cursor c(display.args);
    bound_ = explicit_named_args(c).explicit_names;
  }

  // Rewrites the whole value; false when it stops without completion. Sets `saw_brace` when a
  // `{` is seen, whether or not it completes.
  bool run(bool& saw_brace) {
    for (;;) {
      std::size_t open = value_.find('{', rest_);
      if (open == std::string_view::npos) {
        text_.append(value_.substr(rest_));
        return true;
      }
      saw_brace = true;
      text_.append(value_.substr(rest_, open + 1 - rest_));
      rest_ = open + 1;
      if (rest_ == value_.size()) return false;
      char first = value_[rest_];
      if (first == '{') {
        text_.push_back('{');
        ++rest_;
        continue;
      }
      if (!is_ascii_digit(first) && !is_ascii_letter(first) && first != '_') continue;
      Placeholder p = is_ascii_digit(first) ? read_index() : read_ident();
      if (p.kind == Placeholder::Kind::Malformed) return false;
      if (p.kind == Placeholder::Kind::ArgumentIndex) continue;
      if (p.position && !collect_use(*p.position)) return false;
      bind(p);
    }
  }

  // Writes the result into `display`.
  void complete(Display& display) {
    TokenStream literal;
    literal.string_literal(text_, span_);
    display.fmt = literal[0];
    display.args = std::move(args_);
    display.needs_as_display = as_display_;
    display.trait_uses = std::move(uses_);
  }

 private:
  std::string_view rest() const { return value_.substr(rest_); }

  void advance_to(std::string_view rest) { rest_ = value_.size() - rest.size(); }

  Placeholder read_index() {
    std::string_view rest = this->rest();
    std::string_view digits = take_int(rest);
    advance_to(rest);
    Placeholder p;
    std::optional<std::uint32_t> index = syntax::parse_u32(digits);
    if (!index) return p;
    p.position = positions_.of_index(*index);
    if (!p.position) {
      text_.append(digits);
      p.kind = Placeholder::Kind::ArgumentIndex;
      return p;
    }
    p.kind = Placeholder::Kind::Name;
    p.value.kind = TokenKind::Ident;
    p.value.text = "_" + std::to_string(*index);
    p.value.span = span_;
    return p;
  }

  Placeholder read_ident() {
    std::string_view rest = this->rest();
    std::optional<Token> ident = take_ident(rest);
    advance_to(rest);
    Placeholder p;
    if (!ident) return p;
    p.kind = Placeholder::Kind::Name;
    p.value = *ident;
    p.value.span = span_;
    p.position = positions_.of_name(ident_text(p.value));
    return p;
  }

  // Records the trait the placeholder's spec asks of field `position`; false when no `}` closes
  // the placeholder.
  bool collect_use(std::uint32_t position) {
    std::size_t close = closes_.at_or_after(rest_);
    if (close == std::string_view::npos) return false;
    uses_.insert({position, trait_of_spec(value_.substr(rest_, close - rest_))});
    return true;
  }

  // Names the placeholder's argument in the text and binds it, once.
  void bind(const Placeholder& p) {
    const Token& value = p.value;
    std::string arg = value.raw ? "r_" + value.text : value.text;
    text_.append(arg);
    if (!bound_.insert(arg)) return;
    if (!comma_) args_.punct(',', Spacing::Alone, span_);
    args_.ident(arg, span_);
    args_.punct('=', Spacing::Alone, span_);
    args_.ident(value.text, span_, value.raw);
    if (p.position && rest_ < value_.size() && value_[rest_] == '}') {
      args_.punct('.', Spacing::Alone, span_);
      args_.ident("as_display", span_);
      args_.close_group(args_.open_group(Delimiter::Parenthesis, span_));
      as_display_ = true;
    }
    comma_ = false;
  }

  Span span_;
  std::string_view value_;
  PositionTable positions_;
  CloseBraceFinder closes_;
  SortedSet<std::string> bound_;
  TokenStream args_;
  bool comma_;
  SortedSet<std::pair<std::uint32_t, Trait>> uses_;
  bool as_display_ = false;
  std::size_t rest_ = 0;
  std::string text_;
};

// Runs a strategy on a fork of the cursor; the cursor moves only when it succeeds.
std::optional<FmtArguments> attempt(Cursor& c, FmtArguments (*strategy)(Cursor&)) {
  Cursor fork = c;
  try {
    FmtArguments found = strategy(fork);
    c = fork;
    return found;
  } catch (const syntax::Error&) {
    return std::nullopt;  // only selects the next strategy; never reaches the user
  }
}

}  // namespace

FmtArguments explicit_named_args(Cursor& c) {
  if (std::optional<FmtArguments> found = attempt(c, try_explicit_named_args)) return *found;
  if (std::optional<FmtArguments> found = attempt(c, fallback_explicit_named_args)) return *found;
  c.set_pos(c.end());
  return {};
}

FmtArguments try_explicit_named_args(Cursor& c) {
  FmtArguments out;
  std::optional<bool> full_parser;  // asked at the first value, then kept
  while (!c.eof()) {
    c.expect_punct(',');
    if (c.eof()) break;
    if (named_arg_at(c, 0)) take_named_arg(c, out);
    if (!full_parser) full_parser = has_full_expression_parser();
    if (*full_parser) {
      Cursor fork = c;
      try {
        syntax::parse_expr(fork);
        c = fork;
        continue;
      } catch (const syntax::Error&) {
        // The scanner gets a second look from the same position.
      }
    }
    scan_expr(c);
  }
  return out;
}

FmtArguments fallback_explicit_named_args(Cursor& c) {
  FmtArguments out;
  while (!c.eof()) {
    if (c.peek()->is_punct(',') && named_arg_at(c, 1)) {
      c.bump();
      take_named_arg(c, out);
    } else {
      c.bump();
    }
  }
  return out;
}

bool has_full_expression_parser() {
  TokenStream probe;
  std::uint32_t outer = probe.open_group(Delimiter::Brace);
  probe.ident("trait");
  probe.ident("Trait");
  probe.close_group(probe.open_group(Delimiter::Brace));
  probe.close_group(outer);
  Cursor c(probe);
  try {
    switch (syntax::parse_expr(c).kind) {
      case syntax::Expr::Kind::Block:
        return true;
      case syntax::Expr::Kind::Verbatim:
        return false;
    }
  } catch (const syntax::Error&) {
    return false;
  }
  throw syntax::InternalError{};
}

std::optional<Token> take_ident(std::string_view& rest) {
  bool raw = rest.substr(0, 2) == "r#";
  if (raw) rest.remove_prefix(2);
  std::size_t n = 0;
  while (n < rest.size() && is_ident_char(rest[n])) ++n;
  std::string_view word = rest.substr(0, n);
  rest.remove_prefix(n);
  if (raw && !can_be_raw(word)) return std::nullopt;
  Token ident;
  ident.kind = TokenKind::Ident;
  ident.raw = raw;
  ident.text = std::string(word);
  return ident;
}

std::string_view take_int(std::string_view& rest) {
  std::size_t n = 0;
  while (n < rest.size() && is_ascii_digit(rest[n])) ++n;
  std::string_view digits = rest.substr(0, n);
  rest.remove_prefix(n);
  return digits;
}

void expand_shorthand(Display& display, const std::vector<Field>& fields) {
  std::optional<std::string> value = syntax::string_value(display.fmt);
  // Only a suffixed literal has no value; the formatting macro rejects it as written.
  if (!value) return;
  if (value->find('}') != std::string::npos) display.needs_write_macro = true;
  Expansion expansion(display, *value, fields);
  bool saw_brace = false;
  bool completed = expansion.run(saw_brace);
  if (saw_brace) display.needs_write_macro = true;
  if (completed) expansion.complete(display);
}

}  // namespace fw
