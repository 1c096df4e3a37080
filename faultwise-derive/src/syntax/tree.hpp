// The syntax tree of a derive input. It holds only the structure that the system queries; every
// node records the token range it was parsed from, so printing a node replays the user's own
// tokens with their spans. Token positions are indices into the DeriveInput's stream.
#pragma once

#include <cstdint>

#include "../base/opt.hpp"
#include "../base/vec.hpp"
#include "token.hpp"

namespace fw::syntax {

struct Type;

struct GenericArgument {
  enum class Kind : std::uint8_t {
    Lifetime,    // 'a
    Type,        // T
    Const,       // 3, {N + 1}, -1
    AssocType,   // Item = T (also Item<'a> = T)
    AssocConst,  // N = 3
    Constraint,  // Item: Bound
  };
  Kind kind = Kind::Type;
  TokenRange range;
  std::uint32_t lifetime = 0;  // Lifetime: index of the identifier after the `'`
  // Type: the argument; AssocType: the bound type. Zero or one element: a vector holds the
  // recursive node as well as a pointer would, without another standard header.
  Vec<Type> type;
};

struct PathSegment {
  enum class Args : std::uint8_t { None, Angle, Parenthesized };
  std::uint32_t ident = 0;  // index of the segment's identifier
  Args args_kind = Args::None;
  Vec<GenericArgument> args;  // Angle only
  TokenRange range;
};

struct Path {
  bool leading_colon = false;
  Vec<PathSegment> segments;
  TokenRange range;
};

struct Type {
  enum class Kind : std::uint8_t {
    Path,         // a::B<C>, <X as Tr>::Y
    Reference,    // &'a mut T
    Ptr,          // *const T
    Slice,        // [T]
    Array,        // [T; N]
    Tuple,        // (A, B), ()
    Paren,        // (T)
    BareFn,       // for<'a> unsafe extern "C" fn(A, ...) -> B
    TraitObject,  // dyn A + 'a, or A + B without dyn
    ImplTrait,    // impl A + B
    Never,        // !
    Infer,        // _
    Macro,        // m!(...)
  };
  Kind kind = Kind::Path;
  TokenRange range;
  bool has_qself = false;  // Path: written with a `<X as Tr>::` prefix
  // The type came in an invisible group, as a macro hands on its `$t:ty`: the kind and structure
  // are those of the group's contents, the range is the whole group.
  bool invisible = false;
  Path path;  // Path: the segments, a qualified path's trait first (`<X as Tr>::Y` is Tr::Y);
              // Macro: its path
  Opt<std::uint32_t> lifetime;  // Reference: index of the lifetime's identifier
  bool mut = false;             // Reference: `&mut T`
  Vec<Type> referent;           // Reference: the `T` of `&T` (one element, as in GenericArgument)

  // Moved, never copied. Types nest as deep as the input does, and nothing walks a whole one
  // recursively: they are not even destroyed, as the arena releases them (base/arena.hpp).
  Type() = default;
  Type(Type&&) noexcept = default;
  Type& operator=(Type&&) noexcept = default;
};

// An outer attribute `# [ path args ]`.
struct Attribute {
  enum class Meta : std::uint8_t { Path, List, NameValue };
  TokenRange range;           // from the `#` through the bracket group
  std::uint32_t bracket = 0;  // index of the bracket group
  Path path;
  Meta meta = Meta::Path;
  std::uint32_t args = 0;  // List: index of the delimited group; NameValue: index of the `=`
};

struct GenericParam {
  enum class Kind : std::uint8_t { Lifetime, Type, Const };
  Kind kind = Kind::Type;
  TokenRange range;        // the whole parameter, attributes and default included
  TokenRange declaration;  // attributes, name and bounds: the parameter without its default
  std::uint32_t name = 0;  // index of the name identifier (for a lifetime, the one after `'`)
};

struct WherePredicate {
  TokenRange range;
};

struct WhereClause {
  std::uint32_t where_token = 0;  // index of `where`
  Vec<WherePredicate> predicates;
  bool trailing_comma = false;
  TokenRange range;
};

struct Generics {
  Vec<GenericParam> params;
  Opt<WhereClause> where_clause;
};

struct Field {
  TokenRange range;  // attributes, visibility, name and type
  Vec<Attribute> attrs;
  TokenRange vis;
  Opt<std::uint32_t> ident;  // index of the name of a named field
  Type ty;
};

struct Fields {
  enum class Style : std::uint8_t { Named, Unnamed, Unit };
  Style style = Style::Unit;
  Vec<Field> list;
};

struct Variant {
  TokenRange range;  // attributes, name, fields and discriminant
  Vec<Attribute> attrs;
  std::uint32_t ident = 0;
  Fields fields;
  Opt<TokenRange> discriminant;  // the expression after `=`
};

struct DeriveInput {
  enum class Kind : std::uint8_t { Struct, Enum, Union };
  TokenStream tokens;  // the whole item; every index in the tree points here
  Vec<Attribute> attrs;
  TokenRange vis;
  std::uint32_t ident = 0;
  Generics generics;
  Kind kind = Kind::Struct;
  Fields fields;          // Struct and Union
  Vec<Variant> variants;  // Enum
};

}  // namespace fw::syntax
