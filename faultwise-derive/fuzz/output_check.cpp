// The output rules of output_check.hpp, checked in one pass over the buffer with an explicit
// stack of open groups (outputs nest as deep as their inputs).
#include "output_check.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/arena.hpp"
#include "syntax/error.hpp"
#include "syntax/lexer.hpp"
#include "syntax/literal.hpp"
#include "wire.hpp"

namespace fw::fuzz {
namespace {

using syntax::TokenKind;
using syntax::TokenStream;

// The values follow from the position in the list, GROUP 0 to REF_AT 8, and are the tag bytes read
// from the buffer. Reordering or inserting a name changes how existing bytes are read.
enum Tag : std::uint8_t { GROUP, IDENT, PUNCT, LITERAL, STRING, INTEGER, REF, TEXT, REF_AT };

// The high bits of the lead byte give the sequence length: 0xE2 >> 4 is 0xE, so three bytes, and
// the two after it must each start with the bits 10.
bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    // A stray continuation byte such as 0x80 gets n = 0, which would leave `i` standing still
    // forever; the length test keeps the inner loop from reading past the end.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    }
    i += n;
  }
  return true;
}

bool is_ascii_ident(std::string_view s) {
  auto start = [](char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (s.empty() || !start(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(),
                     [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

// What the compiler's identifier constructors accept; non-ASCII names can only have come from
// the input, whose names the compiler already accepted.
bool is_creatable_ident(std::string_view name, bool raw) {
  // An empty name counts as ASCII here, so the next line refuses it. A name with any non-ASCII
  // byte skips the ASCII grammar but still meets the raw check below.
  bool ascii = std::all_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && !is_ascii_ident(name)) return false;
  if (!raw) return !name.empty();
  // These words are fine as plain identifiers but have no `r#` form, so they are refused only when
  // `raw` is set.
  for (std::string_view reserved : {"_", "self", "super", "crate", "Self"}) {
    if (name == reserved) return false;
  }
  return true;
}

// Literal text is parsed by the compiler as exactly one literal, optionally negated.
bool is_one_literal(std::string_view text) {
  // Only one sign is taken off: `-1` leaves the single literal `1`, while `--1` leaves `-1`, which
  // is more than one literal token.
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  try {
    Arena arena;  // the checks run beside a derive's, or with none
    TokenStream ts = syntax::lex(fw::Str(text.data(), text.size()), nullptr);
    return ts.size() == 1 && ts[0].kind == TokenKind::Literal;
  } catch (const syntax::Error&) {
    return false;
  }
}

// Text is parsed by the compiler as tokens; at its start, `#!` would begin a shebang line.
bool is_tokens(std::string_view text) {
  if (text.empty() || text.substr(0, 2) == "#!") return false;
  try {
    Arena arena;  // as for a literal
    // Text that lexes without error but yields no token is refused as well.
    return !syntax::lex(fw::Str(text.data(), text.size()), nullptr).empty();
  } catch (const syntax::Error&) {
    return false;
  }
}

// Decimal digits that fit a u128.
bool is_u128_digits(std::string_view digits) {
  static constexpr std::string_view MAX = "340282366920938463463374607431768211455";
  if (digits.empty() || digits.size() > MAX.size()) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // Between digit strings of equal length, text order is numeric order, so no big integer is
  // needed: a 39-digit value ending in 456 instead of 455 differs from MAX in the last digit and
  // is refused. Leading zeros count towards the length.
  return digits.size() < MAX.size() || digits <= MAX;
}

bool is_punct_char(std::uint8_t c) {
  static constexpr std::string_view PUNCT_CHARS = "=<>!~+-*/%^&|@.,;:#$?'";
  return c != 0 && PUNCT_CHARS.find(static_cast<char>(c)) != std::string_view::npos;
}

// Gathered once from the input so that each output record needs only lookups. `utf8` and `idents`
// start true and stay false after the first token that breaks them; check_record then drops the
// matching demands on the output, which may carry the input's text along.
struct InputFacts {
  std::vector<syntax::Span> spans;  // sorted, with the call site
  std::uint32_t leaves = 0;
  bool utf8 = true;
  bool idents = true;  // every input identifier is one the compiler can create

  explicit InputFacts(const TokenStream& input) : spans{syntax::CALL_SITE} {
    for (const syntax::Token& t : input.tokens) {
      spans.push_back(t.span);
      if (t.kind == TokenKind::Group) {
        spans.push_back(t.open);
        spans.push_back(t.close);
      } else {
        // Ordinals count the tokens that are not groups, from 0: an input with three leaves allows
        // references 0, 1 and 2.
        ++leaves;
        std::string_view text(t.text.data(), t.text.size());
        utf8 = utf8 && is_utf8(text);
        idents = idents && (t.kind != TokenKind::Ident || is_creatable_ident(text, t.raw));
      }
    }
    // known() searches by bisection, so this must come after the last push. Repeated spans do no
    // harm.
    std::sort(spans.begin(), spans.end());
  }
  bool known(syntax::Span s) const { return std::binary_search(spans.begin(), spans.end(), s); }
};

// A bounds-checked cursor over a buffer it does not own; the views text() hands out point into
// that buffer and must not outlive it. A read returns false when too few bytes are left. After a
// failed text() the length may already be consumed, so a caller should stop there.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t len) : data_(data), left_(len) {}
  bool at_end() const { return left_ == 0; }
  bool u8(std::uint8_t& v) {
    if (left_ < 1) return false;
    v = *data_++;
    --left_;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (left_ < 4) return false;
    // Built byte by byte, lowest first, so neither the alignment of the buffer nor the host's byte
    // order matters: 01 02 00 00 gives 513.
    v = std::uint32_t{data_[0]} | std::uint32_t{data_[1]} << 8 | std::uint32_t{data_[2]} << 16 |
        std::uint32_t{data_[3]} << 24;
    data_ += 4;
    left_ -= 4;
    return true;
  }
  bool text(std::string_view& v) {
    std::uint32_t n = 0;
    if (!u32(n) || n > left_) return false;
    v = std::string_view(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    left_ -= n;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t left_;
};

// One record after its tag; null when it is well formed.
const char* check_record(std::uint8_t tag, Reader& r, const InputFacts& in,
                         std::vector<std::uint32_t>& open) {
  std::uint8_t b = 0, joint = 0;
  std::uint32_t span = 0, ignored = 0, count = 0;
  std::string_view text;
  switch (tag) {
    case GROUP:
      if (!r.u8(b) || b > 3) return "bad group delimiter";
      // The two ignored words are read only to reach the child count behind them.
      if (!r.u32(span) || !r.u32(ignored) || !r.u32(ignored) || !r.u32(count))
        return "truncated group";
      if (!in.known(span)) return "group on a span the input never had";
      // A count of 0 is pushed too; the loop in check_output pops it straight after this record.
      open.push_back(count);
      return nullptr;
    case IDENT:
      if (!r.u8(b) || b > 1 || !r.u32(span) || !r.text(text)) return "truncated ident";
      if (!in.known(span)) return "ident on a span the input never had";
      if (in.utf8 && !is_utf8(text)) return "ident text is not UTF-8";
      // Bindings are made anew from the fields' names, so they are as creatable as those.
      if (in.idents && !is_creatable_ident(text, b == 1)) {
        return "ident the compiler cannot create";
      }
      return nullptr;
    case PUNCT:
      if (!r.u8(b) || !r.u8(joint) || joint > 1 || !r.u32(span)) return "truncated punct";
      if (!is_punct_char(b)) return "punct the compiler cannot create";
      if (!in.known(span)) return "punct on a span the input never had";
      return nullptr;
    case LITERAL:
    case STRING:
    case INTEGER:
      if (!r.u32(span) || !r.text(text)) return "truncated literal";
      if (!in.known(span)) return "literal on a span the input never had";
      if (in.utf8 && !is_utf8(text)) return "literal text is not UTF-8";
      // Digits are checked whatever the input's encoding was, while a LITERAL is lexed only if the
      // input's text was UTF-8. A STRING holds the bare value without quotes, so it is not tested
      // as a literal.
      if (tag == INTEGER && !is_u128_digits(text)) return "integer that is no u128";
      if (tag == LITERAL && in.utf8 && !is_one_literal(text)) return "literal text is no literal";
      return nullptr;
    case REF:
      if (!r.u32(count)) return "truncated reference";
      return count < in.leaves ? nullptr : "reference past the input's leaves";
    case REF_AT:
      if (!r.u32(count) || !r.u32(span)) return "truncated reference";
      if (count >= in.leaves) return "reference past the input's leaves";
      return in.known(span) ? nullptr : "reference located at a span the input never had";
    case TEXT:
      if (!r.text(text)) return "truncated text";
      // Unlike identifiers and literals, a text run must be UTF-8 even when the input's text was
      // not.
      if (!is_utf8(text)) return "text is not UTF-8";
      return is_tokens(text) ? nullptr : "text that is no tokens, or a shebang";
    default:
      // The length of a record follows from its tag, so nothing after an unknown one could be
      // read.
      return "unknown tag";
  }
}

}  // namespace

const char* check_output(const TokenStream& input, const std::uint8_t* out, std::size_t len) {
  InputFacts in(input);
  Reader r(out, len);
  std::vector<std::uint32_t> open;  // trees still due in each open group
  while (!r.at_end()) {
    std::uint8_t tag = 0;
    r.u8(tag);
    // The record is one tree of the group around it, so that group is charged before check_record
    // can push a new count on top. A group of two goes 2, 1, 0 and is then popped.
    if (!open.empty()) --open.back();
    if (const char* fault = check_record(tag, r, in, open)) return fault;
    // A finished tree may finish its enclosing groups too (an empty group finishes at once).
    while (!open.empty() && open.back() == 0) open.pop_back();
  }
  return open.empty() ? nullptr : "group claims more trees than follow";
}

namespace {

// One entry per token of an encoding, with a closing entry per group, Text records lexed: what
// two encodings of one stream must agree on.
void replay_lexed(std::vector<std::string>& out, const TokenStream& ts) {
  // Tokens lie flat, with a group's `size` covering itself and its contents, so each entry is the
  // index just past a group: one at 2 with size 3 ends at 5, and its `)` goes out before token 5.
  std::vector<std::uint32_t> ends;
  for (std::uint32_t i = 0; i < ts.size(); ++i) {
    while (!ends.empty() && ends.back() <= i) {
      out.push_back(")");
      ends.pop_back();
    }
    const syntax::Token& t = ts[i];
    // Lexed text has no spans of its own to compare, so it is entered as span 0 and agrees only
    // with records encoded on span 0. The kind's number has to equal the leading digit that
    // replay() writes.
    std::string entry = std::to_string(static_cast<int>(t.kind)) + " @0 ";
    if (t.kind == TokenKind::Group) {
      ends.push_back(i + t.size);
      entry += std::to_string(static_cast<int>(t.delimiter));
    } else if (t.kind == TokenKind::Punct) {
      entry += std::string(1, t.ch) + (t.spacing == syntax::Spacing::Joint ? "j" : "a");
    } else {
      entry += (t.raw ? "r#" : "") + std::string(t.text.data(), t.text.size());
    }
    out.push_back(entry);
  }
  // Groups that reach to the last token have no later token to close them in the loop.
  for (std::size_t k = 0; k < ends.size(); ++k) out.push_back(")");
}

// A string value as the literal the compiler makes of it.
std::string quoted(std::string_view value) {
  fw::Text text = syntax::quote_string(fw::Str(value.data(), value.size()));
  return std::string(text.view().data(), text.size());
}

// Reads without checking for faults, as its bytes come straight from encode_output; the `&&`
// chains only keep the reads in order. Entries must be spelled exactly as in replay_lexed, because
// the two are compared as strings.
std::vector<std::string> replay(const Vec<std::uint8_t>& bytes) {
  std::vector<std::string> out;
  Reader r(bytes.data(), bytes.size());
  std::vector<std::uint32_t> open;
  while (!r.at_end()) {
    std::uint8_t tag = 0, b = 0, joint = 0;
    std::uint32_t span = 0, ignored = 0, count = 0;
    std::string_view text;
    r.u8(tag);
    if (!open.empty()) --open.back();
    std::string entry;
    switch (tag) {
      case GROUP:
        r.u8(b);
        r.u32(span) && r.u32(ignored) && r.u32(ignored) && r.u32(count);
        open.push_back(count);
        entry = "0 @" + std::to_string(span) + " " + std::to_string(b);
        break;
      case IDENT:
        r.u8(b) && r.u32(span) && r.text(text);
        entry = "1 @" + std::to_string(span) + " " + (b ? "r#" : "") + std::string(text);
        break;
      case PUNCT:
        r.u8(b) && r.u8(joint) && r.u32(span);
        entry = "2 @" + std::to_string(span) + " " + std::string(1, char(b)) + (joint ? "j" : "a");
        break;
      case LITERAL:
      case STRING:
      case INTEGER:
        r.u32(span) && r.text(text);
        entry =
            "3 @" + std::to_string(span) + " " + (tag == STRING ? quoted(text) : std::string(text));
        break;
      case TEXT:
        r.text(text);
        // One run may add many entries, yet it was charged to its enclosing group as a single tree
        // above. It pushes them itself, so `entry` stays empty and is skipped below.
        replay_lexed(out, syntax::lex(fw::Str(text.data(), text.size()), nullptr));
        break;
      case REF_AT:
        r.u32(count) && r.u32(span);
        entry = "ref " + std::to_string(count) + " @" + std::to_string(span);
        break;
      // REF lands here: an ordinal with no span.
      default:
        r.u32(count);
        entry = "ref " + std::to_string(count);
        break;
    }
    if (tag != TEXT) out.push_back(entry);
    while (!open.empty() && open.back() == 0) {
      open.pop_back();
      out.push_back(")");
    }
  }
  return out;
}

}  // namespace

// Encodes the same stream twice, with text runs turned off and then on, and compares the replayed
// entries in order, so a difference in grouping shows up as a misplaced `)`.
const char* check_text_runs(const TokenStream& output) {
  std::vector<std::string> records = replay(encode_output(output, false));
  std::vector<std::string> text = replay(encode_output(output));
  return records == text ? nullptr : "text runs that lex to other tokens than their records";
}

void require_exact_text_runs(const TokenStream& output) {
  if (const char* fault = check_text_runs(output)) {
    std::fprintf(stderr, "faultwise output fault: %s\n", fault);
    std::abort();
  }
}

// `input` must be the stream that `out` was derived from, since spans and reference ordinals are
// judged against it.
void require_valid_output(const TokenStream& input, const std::uint8_t* out, std::size_t len) {
  if (const char* fault = check_output(input, out, len)) {
    std::fprintf(stderr, "faultwise output fault: %s\n", fault);
    std::abort();
  }
}

}  // namespace fw::fuzz
