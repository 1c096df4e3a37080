//! Display text of derived errors: what `#[error("...")]` prints for every shape of struct and
//! enum, with field placeholders, format specs and explicit arguments.

use faultwise::Error;
use std::borrow::Cow;
use std::fmt;
use std::ops::Deref;
use std::path::{Path, PathBuf};
use std::rc::Rc;
use std::sync::Arc;

#[derive(Error, Debug)]
#[error("unit failure")]
struct Unit;

#[derive(Error, Debug)]
#[error("code {0}, hex {0:x}, debug {1:?}")]
struct Tuple(u32, &'static str);

#[derive(Error, Debug)]
#[error("{name} failed with {name:?} at {count}")]
struct Named {
    name: String,
    count: usize,
}

#[derive(Error, Debug)]
#[error("type is {r#type}")]
struct RawField {
    r#type: &'static str,
}

#[derive(Error, Debug)]
#[error("[{a:>8}] [{a:width$}] [{b:<4}]", width = 6)]
struct Padded {
    a: &'static str,
    b: u8,
}

// A width or precision `N$` names field N, as `{N}` does, behind any fill (a digit, or more
// than one byte), sign and flags; `width$` names a field.
#[derive(Error, Debug)]
#[error("[{0:>1$}] [{0:.1$}] [{0:1<1$}] [{0:é^1$}] [{2:*^+1$.3$}] [{2:01$}] [{3:0$}] {1}")]
struct Counted(usize, usize, f64, usize);

#[derive(Error, Debug)]
#[error("[{name:>width$}] [{name:.prec$}] [{name:-^width$.prec$}]")]
struct CountedNames {
    name: &'static str,
    width: usize,
    prec: usize,
}

#[derive(Error, Debug)]
#[error("literal {{}} and {{{0}}}")]
struct Braces(u8);

/// Doc comments are attributes too; they must not disturb the helper attributes beside them.
#[derive(Error, Debug)]
#[error("tab\t{0}\n\"quoted\" \u{e9}t\u{e9} {{{1}}} \\")]
struct Escapes(
    /// The first field.
    u8,
    &'static str,
);

#[derive(Error, Debug)]
#[error(r#"raw "{0}" \d {{x}}"#)]
struct RawLiteral(u8);

#[derive(Error, Debug)]
#[error(
    "line \
         joined \x41 {0}"
)]
struct Continued(u8);

#[derive(Error, Debug)]
#[error("naïve {mot} — fin ✓")]
struct NonAscii {
    mot: &'static str,
}

#[test]
fn literals_keep_their_value_when_rebuilt() {
    assert_eq!(Escapes(1, "b").to_string(), "tab\t1\n\"quoted\" été {b} \\");
    assert_eq!(RawLiteral(2).to_string(), "raw \"2\" \\d {x}");
    assert_eq!(Continued(3).to_string(), "line joined A 3");
    assert_eq!(NonAscii { mot: "café" }.to_string(), "naïve café — fin ✓");
}

#[test]
fn structs_show_their_fields() {
    let cases: [(&dyn std::error::Error, &str); 8] = [
        (&Unit, "unit failure"),
        (&Tuple(255, "x"), "code 255, hex ff, debug \"x\""),
        (
            &Named {
                name: "load".into(),
                count: 3,
            },
            "load failed with \"load\" at 3",
        ),
        (&RawField { r#type: "enum" }, "type is enum"),
        (&Padded { a: "ab", b: 7 }, "[      ab] [ab    ] [7   ]"),
        (&Braces(4), "literal {} and {4}"),
        (
            &Counted(3, 6, 2.5, 1),
            "[     3] [3] [311111] [éé3ééé] [*+2.5*] [0002.5] [  1] 6",
        ),
        (
            &CountedNames {
                name: "abcd",
                width: 6,
                prec: 2,
            },
            "[  abcd] [ab] [--ab--]",
        ),
    ];
    for (err, expected) in cases {
        assert_eq!(err.to_string(), expected);
    }
}

#[derive(Error, Debug)]
#[error("{code}: {msg} ({n} items, first {first})", code = self.code(), n = .items.len(), first = .items[0])]
struct WithArgs {
    msg: &'static str,
    items: Vec<u8>,
}

impl WithArgs {
    fn code(&self) -> String {
        format!("E{}", self.items.len() * 100)
    }
}

#[derive(Error, Debug)]
#[error("{} then {}, sum {}", .0, .1, .0 + .1)]
struct Positional(i32, i32);

#[derive(Error, Debug)]
#[error("nested {} {} {}, raw {}", (.0).1, .0.0, .1.len(), .2.r#type)]
struct NestedTuple((u8, u8), String, RawField);

// Format arguments 256 parentheses deep, with shorthand at the bottom.
#[allow(clippy::double_parens)]
mod deep {
    use faultwise::Error;

    #[derive(Error, Debug)]
    #[rustfmt::skip]
    #[error("{}", ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((.0 + 1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))]
    pub struct Deep(pub u8);
}
use deep::Deep;

#[test]
fn explicit_arguments_and_field_shorthand() {
    let err = WithArgs {
        msg: "bad",
        items: vec![9, 8],
    };
    assert_eq!(err.to_string(), "E200: bad (2 items, first 9)");
    assert_eq!(Positional(2, 3).to_string(), "2 then 3, sum 5");
    let nested = NestedTuple((1, 2), "abc".into(), RawField { r#type: "t" });
    assert_eq!(nested.to_string(), "nested 2 1 3, raw t");
    assert_eq!(Deep(1).to_string(), "2");
}

// The arguments we name (`r_type` for `r#type`, `_0` for `0`) never take a name that the call
// uses otherwise, whether a field's, the user's own argument's, or a captured constant's.
#[derive(Error, Debug)]
#[error("{r_type} {r#type}")]
struct RawBeside {
    r_type: u8,
    r#type: u8,
}

#[derive(Error, Debug)]
#[error("{0} {_0}", _0 = "explicit")]
struct IndexBeside(u8);

#[allow(non_upper_case_globals)]
const r_kind: &str = "constant";

#[derive(Error, Debug)]
#[error("{r#kind} {r_kind}")]
struct RawBesideConstant {
    r#kind: u8,
}

#[test]
fn made_up_argument_names_take_no_name_in_use() {
    let both = RawBeside {
        r_type: 1,
        r#type: 2,
    };
    assert_eq!(both.to_string(), "1 2");
    assert_eq!(IndexBeside(3).to_string(), "3 explicit");
    assert_eq!(RawBesideConstant { r#kind: 4 }.to_string(), "4 constant");
}

// `{:p}` shows the pointer a field holds, as `format!("{:p}", err.field)` does, also for smart
// pointers that are not `Copy` and for a field of a parameter type, which needs `Pointer`.
#[derive(Error, Debug)]
#[error("{p:p}")]
struct Ptr {
    p: &'static u8,
}

#[derive(Error, Debug)]
#[error("{0:p} holds {0}, {0:p} again")]
struct Boxed(Box<u8>);

#[derive(Error, Debug)]
#[error("at {at:p}")]
struct AnyPointer<P> {
    at: P,
}

#[test]
fn pointer_placeholders_show_the_pointer_held() {
    static BYTE: u8 = 5;
    let ptr = Ptr { p: &BYTE };
    assert_eq!(ptr.to_string(), format!("{:p}", &raw const BYTE));
    let boxed = Boxed(Box::new(6));
    assert_eq!(
        boxed.to_string(),
        format!("{:p} holds 6, {:p} again", boxed.0, boxed.0)
    );
    let shared = std::sync::Arc::<str>::from("shared");
    let any = AnyPointer { at: shared.clone() };
    assert_eq!(any.to_string(), format!("at {shared:p}"));
}

#[derive(Error, Debug)]
#[error("cannot open {path}")]
struct OpenPath {
    path: PathBuf,
}

#[derive(Error, Debug)]
#[error("cannot read {0}, then {0:?}")]
struct ReadPath(&'static Path);

#[derive(Error, Debug)]
#[error("{path:?} shown as {path}")]
struct DebugFirst {
    path: PathBuf,
}

// Behind any standard pointer, nested too.
#[derive(Error, Debug)]
#[error("{borrowed} {boxed} {counted} {shared} {cow} {nested}")]
struct PathPointers<'a> {
    borrowed: &'a PathBuf,
    boxed: Box<PathBuf>,
    counted: Rc<PathBuf>,
    shared: Arc<Path>,
    cow: Cow<'a, Path>,
    nested: &'a Arc<PathBuf>,
}

#[derive(Error, Debug)]
enum PathVariants {
    #[error("boxed {0}, {0:?}")]
    Boxed(Box<PathBuf>),
    #[error("{0:?} then {0}")]
    Counted(Rc<PathBuf>),
}

#[test]
fn paths_display_without_calling_display() {
    let err = OpenPath {
        path: PathBuf::from("/tmp/some file"),
    };
    assert_eq!(err.to_string(), "cannot open /tmp/some file");
    let err = ReadPath(Path::new("a/b"));
    assert_eq!(err.to_string(), "cannot read a/b, then \"a/b\"");
    let err = DebugFirst {
        path: PathBuf::from("a b"),
    };
    assert_eq!(err.to_string(), "\"a b\" shown as a b");

    let path = PathBuf::from("p");
    let nested = Arc::new(PathBuf::from("n"));
    let err = PathPointers {
        borrowed: &path,
        boxed: Box::new(PathBuf::from("b")),
        counted: Rc::new(PathBuf::from("r")),
        shared: Arc::from(Path::new("a")),
        cow: Cow::Borrowed(Path::new("c")),
        nested: &nested,
    };
    assert_eq!(err.to_string(), "p b r a c n");
    let err = PathVariants::Boxed(Box::new(PathBuf::from("x")));
    assert_eq!(err.to_string(), "boxed x, \"x\"");
    let err = PathVariants::Counted(Rc::new(PathBuf::from("y")));
    assert_eq!(err.to_string(), "\"y\" then y");
}

// A type with a `Display` of its own is shown by it, as `format!("{}", field)` would, whatever it
// derefs to and whatever inherent methods it has.
#[derive(Debug)]
struct Located(PathBuf);

impl fmt::Display for Located {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "at {}", self.0.display())
    }
}

impl Deref for Located {
    type Target = Path;
    fn deref(&self) -> &Path {
        &self.0
    }
}

#[derive(Debug)]
struct Code(u8);

impl fmt::Display for Code {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "E{}", self.0)
    }
}

impl Code {
    fn as_display(&self) -> String {
        format!("inherent {}", self.0)
    }
}

#[derive(Error, Debug)]
enum OwnDisplays {
    #[error("{0}")]
    Located(Located),
    #[error("failed with {0}")]
    Coded(Code),
    #[error("failed with {code} ({code:?})")]
    Named { code: Code },
}

#[test]
fn own_display_wins_over_deref_and_inherent_methods() {
    let located = Located(PathBuf::from("/a"));
    assert_eq!(format!("{located}"), "at /a");
    assert_eq!(OwnDisplays::Located(located).to_string(), "at /a");
    assert_eq!(Code(1).as_display(), "inherent 1");
    assert_eq!(OwnDisplays::Coded(Code(1)).to_string(), "failed with E1");
    assert_eq!(
        OwnDisplays::Named { code: Code(2) }.to_string(),
        "failed with E2 (Code(2))"
    );
}

#[derive(Error, Debug)]
enum Own {
    #[error("unit variant")]
    Unit,
    #[error("tuple {0} and {1:?}")]
    Tuple(u8, &'static str),
    /// Documented variant.
    #[error("named {id:#x} {} {kind}", .label.to_uppercase(), kind = self.kind())]
    Named { id: u32, label: String },
}

impl Own {
    fn kind(&self) -> &'static str {
        match self {
            Own::Named { .. } => "named",
            _ => "other",
        }
    }
}

pub trait Pair<A, B> {
    const V: isize;
}

impl Pair<u8, u16> for u8 {
    const V: isize = 7;
}

#[derive(Error, Debug)]
enum WithDiscriminants {
    #[error("first")]
    First = 1,
    #[error("second")]
    Second = 5,
    // The comma inside the qualified path does not end the variant.
    #[error("third")]
    Third = <u8 as Pair<u8, u16>>::V,
}

#[derive(Error, Debug)]
#[error("empty braces")]
struct EmptyBraces {}

#[derive(Error, Debug)]
#[error("empty parens")]
struct EmptyParens();

#[test]
fn empty_bodies_and_discriminants() {
    assert_eq!(WithDiscriminants::Second.to_string(), "second");
    assert_eq!(WithDiscriminants::First as u8, 1);
    assert_eq!(WithDiscriminants::Third.to_string(), "third");
    assert_eq!(WithDiscriminants::Third as u8, 7);
    assert_eq!(EmptyBraces {}.to_string(), "empty braces");
    assert_eq!(EmptyParens().to_string(), "empty parens");
}

#[test]
fn enum_variants_use_their_own_display() {
    assert_eq!(Own::Unit.to_string(), "unit variant");
    assert_eq!(Own::Tuple(1, "t").to_string(), "tuple 1 and \"t\"");
    let named = Own::Named {
        id: 255,
        label: "abc".into(),
    };
    assert_eq!(named.to_string(), "named 0xff ABC named");
}

// Each variant that has no format of its own expands the enum's format against its own fields:
// `{code}` is a `u8` in one variant and a `&str` in another.
#[derive(Error, Debug)]
#[error("failed with {code}")]
enum Inherited {
    Small {
        code: u8,
    },
    Text {
        code: &'static str,
        extra: bool,
    },
    #[error("own format, extra {extra}")]
    Own {
        code: u8,
        extra: bool,
    },
}

#[derive(Error, Debug)]
#[error("positional {0}")]
enum InheritedTuple {
    One(u8),
    Two(&'static str, u8),
}

#[test]
fn enum_level_display_reaches_variants() {
    assert_eq!(Inherited::Small { code: 7 }.to_string(), "failed with 7");
    assert_eq!(
        Inherited::Text {
            code: "x",
            extra: true
        }
        .to_string(),
        "failed with x"
    );
    assert_eq!(
        Inherited::Own {
            code: 1,
            extra: false
        }
        .to_string(),
        "own format, extra false"
    );
    assert_eq!(InheritedTuple::One(3).to_string(), "positional 3");
    assert_eq!(InheritedTuple::Two("y", 0).to_string(), "positional y");
}

// A placeholder naming neither a field nor an explicit argument is the format macro's to
// capture from where the impl stands, here a constant.
const LIMIT: u32 = 64;

#[derive(Error, Debug)]
#[error("over the limit of {LIMIT}: {0}")]
struct OverLimit(u32);

#[test]
fn names_that_are_not_fields_pass_through() {
    assert_eq!(OverLimit(65).to_string(), "over the limit of 64: 65");
}
