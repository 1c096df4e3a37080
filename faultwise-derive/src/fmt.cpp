// Format strings of display attributes.
//
// `::core::write!` knows only positional and named arguments and the variables it captures,
// while `#[error("{var}")]` names a field. So each placeholder that names a field is rewritten to
// name a format argument, and that argument is appended, bound to the binding the generated `fmt`
// makes for the field: `{var}` binds `var = var`, `{0}` becomes `{_0}` bound to `_0 = _0`,
// `{r#type}` becomes `{r_type}` bound to `r_type = r#type`, and `{ptr:p}` binds `ptr = *ptr`, the
// pointer the field holds. The value is the binding's own token (binding_of), for a named field
// its identifier as written, so that it resolves to the binding whichever macro the field's name
// and the format string came from, located at the literal, so that a type error is reported
// where the placeholder stands rather than at the field's declaration. A field that some
// placeholder shows without a spec is bound through `(&var).as_display()`, wherever that
// placeholder stands, which lets types that display only through a helper, such as paths, be named
// directly; its other placeholders format that binding, which keeps the field's other formatting
// impls. Any other name is the format macro's to capture, as in its own format strings; when the
// text comes out unchanged the literal stays the user's token, so that the compiler points at a
// misspelt name inside it.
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

#include "base/arena.hpp"
#include "base/move.hpp"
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

Trait trait_of_spec(Str spec) {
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
bool can_be_raw(Str word) {
  if (word.empty() || is_ascii_digit(word[0]) || word == "_") return false;
  return word != "self" && word != "Self" && word != "super" && word != "crate";
}

// Identifier text as members and argument names compare it: raw ones keep their `r#`.
Str ident_text(const Token& ident) {
  if (!ident.raw) return ident.text;
  Text raw("r#");
  raw += ident.text;
  return keep(raw);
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
  SortedSet<Pair<Str, std::uint32_t>> named;
  SortedSet<Pair<std::uint32_t, std::uint32_t>> positional;

  explicit PositionTable(const Vec<Field>& fields) {
    for (std::uint32_t p = 0; p < fields.size(); ++p) {
      const Member& m = fields[p].member;
      if (m.named()) {
        named.insert({ident_text(*m.ident), p});
      } else {
        positional.insert({m.index, p});
      }
    }
  }
  Opt<std::uint32_t> of_name(Str text) const {
    auto it = named.lower_bound({text, 0});
    if (it == named.end() || it->first != text) return {};
    return it->second;
  }
  Opt<std::uint32_t> of_index(std::uint32_t index) const {
    auto it = positional.lower_bound({index, 0});
    if (it == positional.end() || it->first != index) return {};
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
  explicit CloseBraceFinder(Str text) : text_(text) {}
  std::size_t at_or_after(std::size_t pos) {
    if (found_ == Str::NPOS || found_ < pos) found_ = text_.find('}', pos);
    return found_;
  }

 private:
  Str text_;
  std::size_t found_ = Str::NPOS;
};

// A placeholder that names something: a field, or any other name.
struct NameRef {
  static constexpr std::uint32_t NO_FIELD = UINT32_MAX;
  std::uint32_t begin = 0, end = 0;   // the name in the format value, `r#` included
  std::uint32_t position = NO_FIELD;  // the field it names
  bool positional = false;            // `{0}`: a positional member
  bool pointer = false;               // a field formatted with `{:p}`

  bool names_field() const { return position != NO_FIELD; }
};

// What a scanned placeholder's `{` is followed by.
enum class Scanned : std::uint8_t {
  Name,           // a name, recorded
  ArgumentIndex,  // an index that names no field: a positional argument, kept as written
  Malformed,      // text the rewriting stops at
};

// The rewriting of one format string takes two passes: the first records every placeholder's name
// and the traits fields are used with; the second then chooses the argument names, which needs to
// know every name the string uses, and writes the new value and arguments.

// What the first pass finds in one format string.
struct Placeholders {
  Vec<NameRef> refs;                           // in order
  SortedSet<Pair<std::uint32_t, Trait>> uses;  // (field position, trait)
  Vec<std::uint32_t> shown_plain;  // per field position, 1 when a placeholder shows it plainly
};

// The first pass: every placeholder that names something, and how it formats its field.
class PlaceholderScan {
 public:
  // `value` outlives the scan: a token's text or kept text.
  PlaceholderScan(Str value, const PositionTable& positions, std::uint32_t field_count)
      : value_(value), positions_(positions), closes_(value), field_count_(field_count) {}

  // Records the names of the whole value; false when it stops without completion. Sets
  // `saw_brace` when a `{` is seen, whether or not it completes.
  bool scan(bool& saw_brace) {
    for (;;) {
      std::size_t open = value_.find('{', rest_);
      if (open == Str::NPOS) return true;
      saw_brace = true;
      rest_ = open + 1;
      if (rest_ == value_.size()) return false;
      char first = value_[rest_];
      if (first == '{') {
        ++rest_;
        continue;
      }
      if (is_ascii_digit(first) || is_ascii_letter(first) || first == '_') {
        Scanned scanned = is_ascii_digit(first) ? scan_index() : scan_ident();
        if (scanned == Scanned::Malformed) return false;
        if (scanned == Scanned::Name && !scan_name(found_.refs.back())) return false;
      }
      if (rest_ < value_.size() && value_[rest_] == ':') {
        std::size_t close = closes_.at_or_after(rest_);
        if (close == Str::NPOS) return false;
        scan_counts(rest_ + 1, close);
      }
    }
  }

  Placeholders& found() { return found_; }

 private:
  NameRef& record(std::size_t begin) {
    NameRef& r = found_.refs.emplace_back();
    r.begin = static_cast<std::uint32_t>(begin);
    r.end = static_cast<std::uint32_t>(rest_);
    return r;
  }

  Scanned scan_index() {
    Str rest = value_.substr(rest_);
    std::size_t begin = rest_;
    Str digits = take_int(rest);
    rest_ = value_.size() - rest.size();
    Opt<std::uint32_t> index = syntax::parse_u32(digits);
    if (!index) return Scanned::Malformed;
    Opt<std::uint32_t> position = positions_.of_index(*index);
    if (!position) return Scanned::ArgumentIndex;
    NameRef& r = record(begin);
    r.position = *position;
    r.positional = true;
    return Scanned::Name;
  }

  Scanned scan_ident() {
    Str rest = value_.substr(rest_);
    std::size_t begin = rest_;
    Opt<Token> ident = take_ident(rest);
    rest_ = value_.size() - rest.size();
    if (!ident) return Scanned::Malformed;
    Opt<std::uint32_t> position = positions_.of_name(ident_text(*ident));
    record(begin).position = position ? *position : NameRef::NO_FIELD;
    return Scanned::Name;
  }

  // Records what a placeholder's name needs; false when no `}` closes the placeholder.
  bool scan_name(NameRef& r) {
    if (!r.names_field()) return true;
    if (!collect_use(r)) return false;
    bool plain = rest_ < value_.size() && value_[rest_] == '}';  // no spec
    if (plain) {
      if (found_.shown_plain.empty()) found_.shown_plain.assign(field_count_, 0);
      found_.shown_plain[r.position] = 1;
    }
    return true;
  }

  // Records the counts in a placeholder's options [at, end), after its colon, that name
  // positional fields: `N$` as a width or a precision is the format macro's positional argument
  // N, which names field N as `{N}` does. The options are read as the format macro reads them as
  // far as their counts: fill and alignment, sign, `#`, `0` (where no `$` makes it the count
  // `0$`), width, then `.` and precision.
  void scan_counts(std::size_t at, std::size_t end) {
    auto is = [&](std::size_t i, char c) { return i < end && value_[i] == c; };
    auto is_align = [&](std::size_t i) { return is(i, '<') || is(i, '^') || is(i, '>'); };
    std::size_t after_fill = at + 1;  // a fill is one character, of any length in UTF-8
    while (after_fill < end && (static_cast<unsigned char>(value_[after_fill]) & 0xC0) == 0x80) {
      ++after_fill;
    }
    if (at < end && is_align(after_fill)) {
      at = after_fill + 1;
    } else if (is_align(at)) {
      ++at;
    }
    if (is(at, '+') || is(at, '-')) ++at;
    if (is(at, '#')) ++at;
    if (is(at, '0') && !is(at + 1, '$')) ++at;
    at = scan_count(at, end);
    if (is(at, '.')) scan_count(at + 1, end);
  }

  // A count at `at`, an integer or a name, either with `$` for an argument; records an index
  // that names a positional field. Returns where the count ends (`at` when there is none).
  std::size_t scan_count(std::size_t at, std::size_t end) {
    std::size_t word = at;
    bool digits = true;
    while (word < end && is_ident_char(value_[word])) digits &= is_ascii_digit(value_[word++]);
    if (word == at) return at;
    if (word == end || value_[word] != '$') return digits ? word : at;
    Opt<std::uint32_t> index =
        digits ? syntax::parse_u32(value_.substr(at, word - at)) : Opt<std::uint32_t>();
    Opt<std::uint32_t> position = index ? positions_.of_index(*index) : Opt<std::uint32_t>();
    if (position) {
      NameRef& r = found_.refs.emplace_back();
      r.begin = static_cast<std::uint32_t>(at);
      r.end = static_cast<std::uint32_t>(word);
      r.position = *position;
      r.positional = true;
    }
    return word + 1;
  }

  // Records the trait the placeholder's spec asks of its field; false when no `}` closes the
  // placeholder.
  bool collect_use(NameRef& r) {
    std::size_t close = closes_.at_or_after(rest_);
    if (close == Str::NPOS) return false;
    Trait trait = trait_of_spec(value_.substr(rest_, close - rest_));
    found_.uses.insert({r.position, trait});
    r.pointer = trait == Trait::Pointer;
    return true;
  }

  Str value_;
  const PositionTable& positions_;
  CloseBraceFinder closes_;
  std::uint32_t field_count_;
  std::size_t rest_ = 0;
  Placeholders found_;
};

// The second pass. A placeholder keeps the name it has when the user wrote it (`{var}`); the
// names we make up (`_0` for `{0}`, `r_type` for `{r#type}`, and a second name for a field
// formatted both as a pointer and otherwise) must be names that nothing else in the call uses, so
// they step aside with a `_` suffix as often as needed. A name that is no field is left to the
// format macro's own capture of variables in scope, except `self` and the `_0` of a positional
// field: those are bindings of the generated method, which only our own tokens are sure to see.
class ArgumentBinding {
 public:
  // `value` outlives the binding and the display it writes: a token's text or kept text.
  ArgumentBinding(const Display& display, Str value, const Vec<Field>& fields,
                  const PositionTable& positions, Placeholders found)
      : span_(display.fmt.span),
        value_(value),
        fields_(fields),
        positions_(positions),
        found_(fw::move(found)),
        field_count_(static_cast<std::uint32_t>(fields.size())),
        args_(display.args),
        comma_(ends_with_comma(display.args)) {
    Cursor c(display.args);
    explicit_ = explicit_named_args(c).explicit_names;
  }

  // Names and binds every recorded placeholder and writes the result into `display`. The literal
  // stays the user's own token when its text is unchanged, so the compiler can point inside it.
  void complete(Display& display) {
    Text text;
    std::size_t copied = 0;
    for (const NameRef& r : found_.refs) {
      text += value_.substr(copied, r.begin - copied);
      text += argument_of(r);
      copied = r.end;
    }
    text += value_.substr(copied);
    if (text.view() != value_) {
      TokenStream literal;
      literal.string_literal(keep(text), span_);
      display.fmt = literal[0];
    }
    display.args = fw::move(args_);
    display.needs_as_display = as_display_;
    display.trait_uses = fw::move(found_.uses);
  }

 private:
  enum class Bound : std::uint8_t {
    Plain,      // `name = value`
    AsDisplay,  // `name = ( & value ) . as_display ( )`
    Pointer,    // `name = * value`: the pointer the field holds, not the field's address
  };

  // Whether the field is also formatted with a trait other than Pointer.
  bool has_value_use(std::uint32_t position) const {
    for (auto it = found_.uses.lower_bound({position, Trait::Debug});
         it != found_.uses.end() && it->first == position; ++it) {
      if (it->second != Trait::Pointer) return true;
    }
    return false;
  }

  // `prefix` and `name`, with `_` appended until nothing else in the call uses it; taken. The
  // names in use are gathered at the first call: most strings make up no name.
  Str fresh_name(Str prefix, Str name) {
    if (used_.empty()) {
      for (Str name : explicit_) used_.insert(name);
      for (const NameRef& r : found_.refs) {
        Str written = value_.substr(r.begin, r.end - r.begin);
        // Raw names are no names of the format macro; they are rewritten too.
        if (!r.positional && !written.starts_with("r#")) used_.insert(written);
      }
    }
    Text candidate(prefix);
    candidate += name;
    while (used_.contains(candidate.view())) candidate += '_';
    Str fresh = keep(candidate);
    used_.insert(fresh);
    return fresh;
  }

  // The local name a placeholder reads: a named field's own token (`var`, `r#type`) located at
  // the literal, `_0` for `{0}` (and for `{00}`), else the name as written. `_0` is the derive's
  // own token, as the binding is: on the literal's span, which is where the placeholder stands.
  Token value_of(const NameRef& r) const {
    if (r.names_field() && !r.positional) {
      return syntax::located_at(binding_of(fields_[r.position].member), span_);
    }
    Str written = value_.substr(r.begin, r.end - r.begin);
    Token ident;
    ident.kind = TokenKind::Ident;
    ident.span = span_;
    ident.raw = !r.positional && written.starts_with("r#");
    if (r.positional) {
      ident.text = keep(Text("_").append_decimal(*syntax::parse_u32(written)));
    } else {
      ident.text = written.substr(ident.raw ? 2 : 0);
    }
    return ident;
  }

  bool is_positional_binding(Str text) const {
    if (text.size() < 2 || text[0] != '_') return false;
    Opt<std::uint32_t> index = syntax::parse_u32(text.substr(1));
    // `_00` binds nothing: the binding of field 0 is `_0`.
    return index && positions_.of_index(*index) && (text[1] != '0' || text.size() == 2);
  }

  // The argument name of a placeholder, bound on its first use.
  Str argument_of(const NameRef& r) {
    // A field formatted as a pointer and otherwise needs two arguments.
    bool separate = r.names_field() && r.pointer && has_value_use(r.position);
    std::uint32_t key = r.position * 2 + (separate ? 1 : 0);
    if (r.names_field()) {
      if (field_args_.empty()) field_args_.assign(2 * std::size_t{field_count_}, NONE);
      if (field_args_[key] != NONE) return names_[field_args_[key]];
    }
    Token value = value_of(r);
    bool written_name = !value.raw && !r.positional;
    if (!r.names_field() || (written_name && explicit_.contains(value.text))) {
      return other_argument(value);
    }
    field_args_[key] = static_cast<std::uint32_t>(names_.size());
    names_.push_back(written_name && !separate ? value.text
                     : value.raw               ? fresh_name("r_", value.text)
                                               : fresh_name("", value.text));
    bool shown_plain = !found_.shown_plain.empty() && found_.shown_plain[r.position];
    bind(names_.back(), value,
         r.pointer     ? Bound::Pointer
         : shown_plain ? Bound::AsDisplay
                       : Bound::Plain);
    return names_.back();
  }

  // The argument of a name that is no field, or that the user's own arguments bind. We bind it
  // only when the name is made up (`r_z` for `r#z`) or is a binding of the generated method.
  Str other_argument(const Token& value) {
    Str written = ident_text(value);
    auto it = other_args_.lower_bound({written, 0});
    if (it != other_args_.end() && it->first == written) return names_[it->second];
    other_args_.insert({written, static_cast<std::uint32_t>(names_.size())});
    if (value.raw) {
      names_.push_back(fresh_name("r_", value.text));
      bind(names_.back(), value, Bound::Plain);
    } else {
      names_.push_back(value.text);
      bool generated_binding = value.text == "self" || is_positional_binding(value.text);
      if (generated_binding && !explicit_.contains(value.text)) {
        bind(names_.back(), value, Bound::Plain);
      }
    }
    return names_.back();
  }

  void bind(Str name, const Token& value, Bound how) {
    if (!comma_) args_.punct(',', Spacing::Alone, span_);
    args_.ident(name, span_);
    args_.punct('=', Spacing::Alone, span_);
    if (how == Bound::Pointer) args_.punct('*', Spacing::Alone, span_);
    if (how == Bound::AsDisplay) {
      // A reference to the binding, which only the runtime's impls for references take as they
      // are: an inherent `as_display` of the field's type would take the binding itself.
      std::uint32_t group = args_.open_group(Delimiter::Parenthesis, span_);
      args_.punct('&', Spacing::Alone, span_);
      args_.append(value);
      args_.close_group(group);
      args_.punct('.', Spacing::Alone, span_);
      args_.ident("as_display", span_);
      args_.close_group(args_.open_group(Delimiter::Parenthesis, span_));
      as_display_ = true;
    } else {
      args_.append(value);
    }
    comma_ = false;
  }

  Span span_;
  Str value_;
  const Vec<Field>& fields_;
  const PositionTable& positions_;
  Placeholders found_;
  SortedSet<Str> explicit_;  // names the user's own arguments bind
  SortedSet<Str> used_;      // names the call uses, once a name is made up
  Vec<Str> names_;           // argument names, in order of first use
  // Indices into names_: of fields at position * 2 + whether it is the separate pointer argument
  // (NONE until bound), and of other names by the name as written.
  static constexpr std::uint32_t NONE = UINT32_MAX;
  std::uint32_t field_count_;
  Vec<std::uint32_t> field_args_;
  SortedSet<Pair<Str, std::uint32_t>> other_args_;
  TokenStream args_;
  bool comma_;
  bool as_display_ = false;
};

// Runs a strategy on a fork of the cursor; the cursor moves only when it succeeds.
Opt<FmtArguments> attempt(Cursor& c, FmtArguments (*strategy)(Cursor&)) {
  Cursor fork = c;
  try {
    FmtArguments found = strategy(fork);
    c = fork;
    return found;
  } catch (const syntax::Error&) {
    return {};  // only selects the next strategy; never reaches the user
  }
}

// Each `.name` that names a field becomes the field's binding, located where the user wrote the
// name; any other stays as written, for the compiler to report there.
void bind_shorthand(Display& display, const Vec<Field>& fields) {
  for (std::uint32_t at : display.shorthand_names) {
    Token& name = display.args.tokens[at];
    for (const Field& field : fields) {
      const Member& m = field.member;
      if (m.named() && m.ident->raw == name.raw && m.ident->text == name.text) {
        name = syntax::located_at(binding_of(m), name.span);
        break;
      }
    }
  }
}

// The end of the placeholder whose `{` is at `open` when it names one of the fields, else NPOS.
// A raw name keeps its `r#`, as the table keys it.
std::size_t field_placeholder_end(Str text, std::size_t open, const PositionTable& positions) {
  Str rest = text.substr(open + 1);
  std::size_t n = rest.starts_with("r#") ? 2 : 0;
  while (n < rest.size() && is_ident_char(rest[n])) ++n;
  Str name = rest.substr(0, n);
  if (name.empty()) return Str::NPOS;
  Opt<std::uint32_t> index = syntax::parse_u32(name);
  bool names_field = is_ascii_digit(name[0]) ? index && positions.of_index(*index).has_value()
                                             : positions.of_name(name).has_value();
  if (!names_field) return Str::NPOS;
  // The options after the colon run to the next brace, which must close them: stopping at any brace
  // keeps a text of many unclosed placeholders linear.
  std::size_t close = n;
  if (close < rest.size() && rest[close] == ':') {
    while (close < rest.size() && rest[close] != '}' && rest[close] != '{') ++close;
  }
  if (close == rest.size() || rest[close] != '}') return Str::NPOS;
  return open + 1 + close + 1;
}

}  // namespace

FmtArguments explicit_named_args(Cursor& c) {
  if (Opt<FmtArguments> found = attempt(c, try_explicit_named_args)) return *found;
  if (Opt<FmtArguments> found = attempt(c, fallback_explicit_named_args)) return *found;
  c.set_pos(c.end());
  return {};
}

FmtArguments try_explicit_named_args(Cursor& c) {
  FmtArguments out;
  Opt<bool> full_parser;  // asked at the first value, then kept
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
  throw InternalError{};
}

Opt<Token> take_ident(Str& rest) {
  bool raw = rest.starts_with("r#");
  if (raw) rest.remove_prefix(2);
  std::size_t n = 0;
  while (n < rest.size() && is_ident_char(rest[n])) ++n;
  Str word = rest.substr(0, n);
  rest.remove_prefix(n);
  if (raw && !can_be_raw(word)) return {};
  Token ident;
  ident.kind = TokenKind::Ident;
  ident.raw = raw;
  ident.text = word;
  return ident;
}

Str take_int(Str& rest) {
  std::size_t n = 0;
  while (n < rest.size() && is_ascii_digit(rest[n])) ++n;
  Str digits = rest.substr(0, n);
  rest.remove_prefix(n);
  return digits;
}

void expand_shorthand(Display& display, const Vec<Field>& fields) {
  bind_shorthand(display, fields);
  Opt<Str> value = syntax::string_value(display.fmt);
  // Only a suffixed literal has no value; the formatting macro rejects it as written.
  if (!value) return;
  if (value->contains('}')) display.needs_write_macro = true;
  PositionTable positions(fields);
  PlaceholderScan scan(*value, positions, static_cast<std::uint32_t>(fields.size()));
  bool saw_brace = false;
  bool completed = scan.scan(saw_brace);
  if (saw_brace) display.needs_write_macro = true;
  if (!completed) return;
  ArgumentBinding binding(display, *value, fields, positions, fw::move(scan.found()));
  binding.complete(display);
}

Display doc_display(const DocMessage& doc, const DocParagraph& paragraph,
                    const Vec<Field>& fields) {
  PositionTable positions(fields);
  Str text = paragraph.text;
  Text format;
  for (std::size_t at = 0; at < text.size();) {
    char ch = text[at];
    std::size_t end = ch == '{' ? field_placeholder_end(text, at, positions) : Str::NPOS;
    if (end != Str::NPOS) {
      format += text.substr(at, end - at);
      at = end;
      continue;
    }
    format += ch;
    if (ch == '{' || ch == '}') format += ch;
    ++at;
  }
  Display display;
  display.original = doc.original;
  TokenStream literal;
  literal.string_literal(keep(format), paragraph.span);
  display.fmt = literal[0];
  return display;
}

}  // namespace fw
