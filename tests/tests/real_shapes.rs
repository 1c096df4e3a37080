//! Error types as applications and libraries write them, beside the other attributes and derives
//! they carry.
#![deny(warnings, missing_docs)]
#![deny(clippy::all, clippy::pedantic)]

use faultwise::Error;
use std::borrow::Cow;
use std::error::Error as _;
use std::io;

/// Conditional compilation on variants, fields and on the derive's own attributes.
#[derive(Error, Debug)]
pub enum Conditional {
    /// A variant compiled in.
    #[cfg_attr(all(), error("on {0}"))]
    #[cfg_attr(any(), error("off {0}"))]
    On(u8),
    /// A variant compiled out: its `#[from]` must not give a second `From<io::Error>`.
    #[cfg(any())]
    #[error("gone")]
    Gone(#[from] io::Error),
    /// A variant whose source is chosen by a condition.
    #[error("io")]
    Io(#[cfg_attr(all(), from)] io::Error),
    /// Fields compiled out leave the message and the source to the others.
    #[error("kept {kept}")]
    Fields {
        /// Shown.
        kept: u8,
        /// Not there.
        #[cfg(any())]
        dropped: String,
        /// The source, by a condition on its attribute.
        #[cfg_attr(all(), source)]
        cause: std::fmt::Error,
    },
}

/// The discriminants and layout of a fieldless enum beside the derive.
#[derive(Error, Debug, Clone, Copy, PartialEq, Eq, Hash, PartialOrd, Ord)]
#[repr(u8)]
pub enum Code {
    /// First.
    #[error("not found")]
    NotFound = 4,
    /// Second.
    #[error("denied ({})", *self as u8)]
    Denied = 3,
}

/// Non-exhaustive types.
#[derive(Error, Debug, Clone, PartialEq, Eq)]
#[non_exhaustive]
pub enum Open {
    /// A non-exhaustive variant.
    #[error("closed {reason}")]
    #[non_exhaustive]
    Closed {
        /// Why.
        reason: String,
    },
}

mod outer {
    pub(crate) mod inner {
        use faultwise::Error;

        /// A non-exhaustive struct with restricted fields.
        #[derive(Error, Debug, Default)]
        #[non_exhaustive]
        #[error("limit {max} ({used}){note:?}")]
        pub struct Limit {
            pub(crate) max: u32,
            pub(in crate::outer) used: u32,
            pub(super) note: (),
        }
    }
}

fn chain(err: &(dyn std::error::Error + 'static)) -> Vec<String> {
    std::iter::successors(Some(err), |e| (*e).source())
        .map(ToString::to_string)
        .collect()
}

#[test]
fn conditional_and_beside_other_derives() {
    assert_eq!(Conditional::On(1).to_string(), "on 1");
    let io = Conditional::from(io::Error::other("disk"));
    assert_eq!(chain(&io), ["io", "disk"]);
    let f = Conditional::Fields {
        kept: 2,
        cause: std::fmt::Error,
    };
    assert_eq!(
        chain(&f),
        ["kept 2", "an error occurred when formatting an argument"]
    );
    assert_eq!(Code::NotFound.to_string(), "not found");
    assert_eq!(Code::Denied.to_string(), "denied (3)");
    assert_eq!(Code::NotFound as u8, 4);
    assert_eq!(outer::inner::Limit::default().to_string(), "limit 0 (0)()");
    assert_eq!(Open::Closed { reason: "x".into() }.to_string(), "closed x");
}

/// A library's error, named as libraries name theirs, beside its `Result` alias.
pub mod store {
    use std::io;

    /// The library's result.
    pub type Result<T, E = Error> = std::result::Result<T, E>;

    /// The library's error.
    #[derive(Debug, faultwise::Error)]
    pub enum Error {
        /// A read failed.
        #[error("cannot read {path}: {}", .source.kind())]
        Read {
            /// What was read.
            path: String,
            /// Why.
            source: io::Error,
        },
        /// A key was missing.
        #[error("no key {0:?}")]
        Missing(String),
        /// Kind shown.
        #[error("io: {kind}")]
        Kind {
            /// The kind.
            kind: io::ErrorKind,
        },
    }

    /// Reads.
    ///
    /// # Errors
    ///
    /// Always.
    pub fn read(path: &str) -> Result<String> {
        Err(Error::Read {
            path: path.to_owned(),
            source: io::Error::from(io::ErrorKind::NotFound),
        })
    }
}

/// The service layer above the library.
pub mod service {
    /// The service's error.
    #[derive(Debug, faultwise::Error)]
    pub enum Error {
        /// The store failed.
        #[error("store failed")]
        Store(#[from] crate::store::Error),
        /// Bad input.
        #[error("bad input {0}")]
        Input(#[from] std::num::ParseIntError),
    }

    /// Loads through the store.
    ///
    /// # Errors
    ///
    /// Always.
    pub fn load(key: &str) -> Result<u32, Error> {
        let text = crate::store::read(key)?;
        Ok(text.trim().parse::<u32>()?)
    }
}

/// The application above the service.
#[derive(Debug, Error)]
pub enum AppError {
    /// The service failed.
    #[error("request failed")]
    Service(#[from] service::Error),
    /// Hand-written conversion beside the derived one.
    #[error("{0}")]
    Message(Cow<'static, str>),
    /// Owned text.
    #[error("{0}")]
    Owned(String),
    /// Static text.
    #[error("{0}")]
    Static(&'static str),
}

impl From<&'static str> for AppError {
    fn from(text: &'static str) -> Self {
        AppError::Static(text)
    }
}

impl From<String> for AppError {
    fn from(text: String) -> Self {
        AppError::Owned(text)
    }
}

fn app() -> Result<u32, AppError> {
    Ok(service::load("config.toml")?)
}

fn app_boxed() -> Result<(), Box<dyn std::error::Error + Send + Sync>> {
    app()?;
    Ok(())
}

#[test]
fn three_layers_through_question_marks() {
    let e = app().unwrap_err();
    assert_eq!(
        chain(&e),
        [
            "request failed",
            "store failed",
            "cannot read config.toml: entity not found",
            "entity not found"
        ]
    );
    let boxed = app_boxed().unwrap_err();
    let app = boxed.downcast_ref::<AppError>().unwrap();
    let service = app
        .source()
        .unwrap()
        .downcast_ref::<service::Error>()
        .unwrap();
    assert!(matches!(
        service,
        service::Error::Store(store::Error::Read { .. })
    ));
    let io = boxed
        .source()
        .and_then(std::error::Error::source)
        .and_then(std::error::Error::source)
        .and_then(|e| e.downcast_ref::<io::Error>())
        .unwrap();
    assert_eq!(io.kind(), io::ErrorKind::NotFound);
    let kind = store::Error::Kind {
        kind: io::ErrorKind::PermissionDenied,
    };
    assert_eq!(kind.to_string(), "io: permission denied");
    assert_eq!(AppError::from("plain").to_string(), "plain");
    assert_eq!(AppError::from(String::from("owned")).to_string(), "owned");
    assert_eq!(AppError::Message(Cow::Borrowed("cow")).to_string(), "cow");
    assert_eq!(
        store::Error::Missing("k".into()).to_string(),
        "no key \"k\""
    );
}

/// An error that borrows the input it failed on.
#[derive(Error, Debug)]
#[error("unexpected {found:?} at {at} in {input:?}")]
pub struct ParseError<'a> {
    input: &'a str,
    at: usize,
    found: Option<char>,
}

/// An enum borrowing twice, with a text that may own or borrow.
#[derive(Error, Debug)]
pub enum Lexed<'src, 'name> {
    /// Borrowed.
    #[error("{name}: {text}")]
    Token {
        /// The file.
        name: &'name str,
        /// The token.
        text: Cow<'src, str>,
    },
    /// Forwarded: a borrowed error can be transparent and converted, as its `source` is the
    /// borrowed error's own.
    #[error(transparent)]
    Parse(#[from] ParseError<'src>),
}

fn parse(input: &str) -> Result<u8, ParseError<'_>> {
    let at = input
        .find(|c: char| !c.is_ascii_digit())
        .unwrap_or(input.len());
    Err(ParseError {
        input,
        at,
        found: input[at..].chars().next(),
    })
}

fn lex(input: &str) -> Result<u8, Lexed<'_, 'static>> {
    Ok(parse(input)?)
}

/// Context around any error, as generic libraries write it.
#[derive(Error, Debug)]
#[error("{msg}")]
pub struct Context<E> {
    msg: String,
    #[source]
    inner: E,
}

/// Extension that adds context to results, written the usual way.
pub trait ResultExt<T, E> {
    /// Wraps the error.
    ///
    /// # Errors
    ///
    /// When `self` is.
    fn context(self, msg: &str) -> Result<T, Context<E>>;
}

impl<T, E> ResultExt<T, E> for Result<T, E> {
    fn context(self, msg: &str) -> Result<T, Context<E>> {
        self.map_err(|inner| Context {
            msg: msg.to_owned(),
            inner,
        })
    }
}

/// A bounded generic with a where clause and a default.
#[derive(Error, Debug)]
pub enum Retry<E = io::Error>
where
    E: std::error::Error + 'static,
{
    /// Gave up.
    #[error("gave up after {attempts} attempts")]
    Exhausted {
        /// How many.
        attempts: u32,
        /// The last.
        #[source]
        last: E,
    },
    /// Forwarded.
    #[error(transparent)]
    Fatal(E),
}

/// A limit from a const generic, shown by name.
#[derive(Error, Debug)]
#[error("{len} is longer than {N} (max {})", N)]
pub struct TooLong<const N: usize> {
    len: usize,
}

/// The error of a parser chosen by a type parameter, through its associated type.
pub trait Parser {
    /// Its error.
    type Error: std::error::Error + 'static;
}

impl Parser for u8 {
    type Error = std::num::ParseIntError;
}

/// Failed while parsing with `P`.
#[derive(Error, Debug)]
#[error("field {field} failed")]
pub struct FieldError<P: Parser> {
    field: &'static str,
    #[source]
    cause: P::Error,
}

/// The std errors applications wrap.
#[derive(Error, Debug)]
pub enum StdErrors {
    /// Integer.
    #[error("not a number: {0}")]
    Int(#[from] std::num::ParseIntError),
    /// Float.
    #[error(transparent)]
    Float(#[from] std::num::ParseFloatError),
    /// Formatting.
    #[error("formatting")]
    Fmt(#[from] std::fmt::Error),
    /// UTF-8.
    #[error("bad text ({} bytes)", .0.as_bytes().len())]
    Utf8(#[from] std::string::FromUtf8Error),
    /// UTF-8 slices.
    #[error(transparent)]
    Str(#[from] std::str::Utf8Error),
    /// Poisoned lock, its guard given up.
    #[error("poisoned")]
    Poisoned(#[source] std::sync::PoisonError<()>),
    /// Char.
    #[error(transparent)]
    Char(#[from] std::char::ParseCharError),
    /// Try from.
    #[error(transparent)]
    TryFrom(#[from] std::num::TryFromIntError),
    /// Environment.
    #[error("variable: {0}")]
    Var(#[from] std::env::VarError),
    /// Time.
    #[error(transparent)]
    Time(#[from] std::time::SystemTimeError),
    /// Shared.
    #[error("shared")]
    Shared(#[source] std::sync::Arc<io::Error>),
    /// Shared object.
    #[error(transparent)]
    SharedDyn(std::sync::Arc<dyn std::error::Error + Send + Sync>),
}

impl<T> From<std::sync::PoisonError<T>> for StdErrors {
    fn from(_: std::sync::PoisonError<T>) -> Self {
        StdErrors::Poisoned(std::sync::PoisonError::new(()))
    }
}

fn lock(m: &std::sync::Mutex<u8>) -> Result<u8, StdErrors> {
    Ok(*m.lock()?)
}

// A lock result as a poisoned lock gives it, without a panic to poison one.
fn poisoned(m: &std::sync::Mutex<u8>) -> Result<u8, StdErrors> {
    let locked: std::sync::LockResult<_> = Err(std::sync::PoisonError::new(m.lock().unwrap()));
    Ok(*locked?)
}

#[test]
fn borrowed_generic_and_std_shapes() {
    let e = lex("12x4").unwrap_err();
    assert_eq!(e.to_string(), "unexpected Some('x') at 2 in \"12x4\"");
    let token = Lexed::Token {
        name: "a.rs",
        text: Cow::Borrowed("fn"),
    };
    assert_eq!(token.to_string(), "a.rs: fn");

    let e = "x".parse::<u8>().context("reading the port").unwrap_err();
    assert_eq!(
        chain(&e),
        ["reading the port", "invalid digit found in string"]
    );
    let nested = Err::<(), _>(e).context("starting").unwrap_err();
    assert_eq!(chain(&nested).len(), 3);

    let r: Retry = Retry::Exhausted {
        attempts: 3,
        last: io::Error::other("timeout"),
    };
    assert_eq!(chain(&r), ["gave up after 3 attempts", "timeout"]);
    let fatal = Retry::Fatal(std::fmt::Error);
    assert_eq!(fatal.to_string(), std::fmt::Error.to_string());

    assert_eq!(
        TooLong::<8> { len: 9 }.to_string(),
        "9 is longer than 8 (max 8)"
    );
    let field = FieldError::<u8> {
        field: "port",
        cause: "-".parse::<u8>().unwrap_err(),
    };
    assert!(field.source().unwrap().is::<std::num::ParseIntError>());

    let m = std::sync::Mutex::new(1);
    assert_eq!(lock(&m).unwrap(), 1);
    let e = poisoned(&m).unwrap_err();
    assert_eq!(
        chain(&e),
        ["poisoned", "poisoned lock: another task failed inside"]
    );
    let utf8 = StdErrors::from(String::from_utf8(vec![0xff, 0xfe]).unwrap_err());
    assert_eq!(utf8.to_string(), "bad text (2 bytes)");
    let var = StdErrors::from(std::env::VarError::NotPresent);
    assert_eq!(chain(&var)[1], "environment variable not found");
    let shared = StdErrors::Shared(std::sync::Arc::new(io::Error::other("gone")));
    // An `Arc` of an error is an error itself, and so its own source, as written by hand.
    assert!(shared.source().unwrap().is::<std::sync::Arc<io::Error>>());
    let dynamic = StdErrors::SharedDyn(std::sync::Arc::new(io::Error::other("dyn")));
    assert_eq!(dynamic.to_string(), "dyn");
    assert!(dynamic.source().is_none());
}

/// The limit of `Bounded`, named by messages.
pub const MAX: usize = 64;

/// Messages as real code writes them.
#[derive(Error, Debug)]
pub enum Messages {
    /// Escapes.
    #[error("line one\nline \"two\"\t{0}\\ \u{2192} \x41 {{braces}}")]
    Escapes(u8),
    /// A continued literal.
    #[error(
        "a long message \
             continued here"
    )]
    Continued,
    /// Raw literal.
    #[error(r#"raw "quoted" \d {0}"#)]
    Raw(u8),
    /// The debug form of the whole value.
    #[error("{:?}", self)]
    DebugSelf {
        /// A field.
        code: u8,
    },
    /// Inline self.
    #[error("{self:?}")]
    InlineSelf,
    /// A constant in scope.
    #[error("more than {MAX} items")]
    TooMany,
    /// Generic arguments with commas inside the arguments.
    #[error("{} entries", .0.iter().copied().collect::<std::collections::BTreeMap<u8, u8>>().len())]
    Map(Vec<(u8, u8)>),
    /// A closure and a match.
    #[error("{}: {}", .0.iter().map(|(k, v)| format!("{k}={v}")).collect::<Vec<_>>().join(","), match .1 { 0 => "none", _ => "some" })]
    Pairs(Vec<(u8, u8)>, u8),
    /// Casts and arithmetic.
    #[error("{:.1}%", f64::from(*.done) * 100.0 / f64::from(*.total))]
    Progress {
        /// Done.
        done: u32,
        /// Total.
        total: u32,
    },
    /// Width, precision and alignment from fields and arguments.
    #[error("[{name:>width$}] [{0:<w$.p$}]", 1.5, w = 6, p = 2)]
    Aligned {
        /// Name.
        name: &'static str,
        /// Width.
        width: usize,
    },
    /// Padded hex and a pointer-free debug of a string.
    #[error("{code:#06x} {code:08b} {msg:?}")]
    Formats {
        /// Code.
        code: u16,
        /// Message.
        msg: String,
    },
}

/// An uninhabited error, for APIs whose error cannot happen.
#[derive(Error, Debug, Clone, Copy, PartialEq, Eq)]
pub enum Never {}

#[test]
fn messages_as_written() {
    let cases: [(Messages, &str); 11] = [
        (
            Messages::Escapes(1),
            "line one\nline \"two\"\t1\\ \u{2192} A {braces}",
        ),
        (Messages::Continued, "a long message continued here"),
        (Messages::Raw(2), r#"raw "quoted" \d 2"#),
        (Messages::DebugSelf { code: 3 }, "DebugSelf { code: 3 }"),
        (Messages::InlineSelf, "InlineSelf"),
        (Messages::TooMany, "more than 64 items"),
        (Messages::Map(vec![(1, 2), (1, 3), (2, 2)]), "2 entries"),
        (Messages::Pairs(vec![(1, 2), (3, 4)], 0), "1=2,3=4: none"),
        (Messages::Progress { done: 1, total: 3 }, "33.3%"),
        (
            Messages::Aligned {
                name: "ab",
                width: 4,
            },
            "[  ab] [1.50  ]",
        ),
        (
            Messages::Formats {
                code: 10,
                msg: "m".into(),
            },
            "0x000a 00001010 \"m\"",
        ),
    ];
    for (error, text) in cases {
        assert_eq!(error.to_string(), text, "{error:?}");
    }
    let never: Result<(), Never> = Ok(());
    assert!(never.is_ok());
}

// The usual declarative wrappers: attributes forwarded as `meta` fragments, a visibility, the
// message as an expression, variants listed by the caller.
macro_rules! define_error {
    (
        $(#[$outer:meta])*
        $vis:vis enum $name:ident {
            $(
                $(#[$inner:meta])*
                $variant:ident $( ( $($field:ty),* ) )? => $msg:expr
            ),* $(,)?
        }
    ) => {
        #[derive(Debug, Error)]
        $(#[$outer])*
        $vis enum $name {
            $(
                $(#[$inner])*
                #[error($msg)]
                $variant $( ( $($field),* ) )?,
            )*
        }
    };
}

define_error! {
    /// Generated by a macro.
    #[derive(PartialEq)]
    pub enum Generated {
        /// A plain variant.
        Plain => "plain",
        /// With a value.
        Value(u32) => "value {0}",
        /// Two values.
        #[allow(dead_code)]
        Two(u8, &'static str) => "{1}: {0:#x}",
    }
}

macro_rules! forwarded_attrs {
    ($vis:vis struct $name:ident($fvis:vis $ty:ty); $($attr:meta),*) => {
        #[derive(Debug, Error)]
        $(#[$attr])*
        $vis struct $name($fvis $ty);
    };
}

forwarded_attrs! { pub struct Wrapped(pub(crate) io::Error); doc = "Wrapped.", error("wrapped: {0}") }
forwarded_attrs! { pub struct Clear(pub io::Error); doc = "Clear.", error(transparent) }

mod sourced {
    use faultwise::Error;

    macro_rules! sourced {
        ($name:ident, $attr:meta) => {
            /// Sourced.
            #[derive(Debug, Error)]
            #[error("sourced")]
            pub struct $name(#[$attr] pub std::io::Error);
        };
    }
    sourced!(Marked, source);
    sourced!(Converted, from);
}

fn in_function() -> Result<(), Box<dyn std::error::Error + Send + Sync + 'static>> {
    #[derive(Debug, Error)]
    #[error("local {0}")]
    struct Local(u8);

    #[derive(Debug, Error)]
    enum Outer {
        #[error("outer")]
        Inner(#[from] Local),
    }

    fn fails() -> Result<(), Outer> {
        Err(Local(5))?
    }
    fails()?;
    Ok(())
}

#[test]
fn macros_and_local_items() {
    assert_eq!(Generated::Plain.to_string(), "plain");
    assert_eq!(Generated::Value(2).to_string(), "value 2");
    assert_eq!(Generated::Two(10, "ten").to_string(), "ten: 0xa");
    assert_eq!(Generated::Plain, Generated::Plain);
    let wrapped = Wrapped(io::Error::other("w"));
    // Shown, not a source: the field is neither marked nor named `source`.
    assert_eq!(chain(&wrapped), ["wrapped: w"]);
    assert_eq!(Clear(io::Error::other("c")).to_string(), "c");
    assert!(sourced::Marked(io::Error::other("m")).source().is_some());
    assert!(sourced::Converted::from(io::Error::other("m"))
        .source()
        .is_some());
    let e = in_function().unwrap_err();
    assert_eq!(chain(&*e), ["outer", "local 5"]);
}

/// The auto traits that `spawn` and boxed errors need, held by every type here.
const _: () = {
    const fn shared<T: Send + Sync + 'static>() {}
    shared::<AppError>();
    shared::<service::Error>();
    shared::<StdErrors>();
    shared::<Context<io::Error>>();
    shared::<Retry>();
    shared::<Messages>();
    shared::<Generated>();
};

/// Arguments whose tokens look like other things: a comparison before a comma, ranges after a
/// field, a tuple field of a tuple field (one float literal to the lexer), a trailing comma.
#[derive(Error, Debug)]
pub enum Arguments {
    /// `<` and `<=` are no generic brackets.
    #[error("{} {} {}", .a < .b, .a <= .b, .b)]
    Compared {
        /// Left.
        a: u8,
        /// Right.
        b: u8,
    },
    /// `..` is no field shorthand.
    #[error("{} {} {}", &.0[..2], &.0[1..], &.0[..=1])]
    Ranges(String),
    /// `.0.1` and `.0.1.0`.
    #[error("{:?} {}", .0.1, .0.1.0)]
    Nested((u8, (u8, u8))),
    /// A comma after the last argument, and after the literal alone.
    #[error("{} {}", .0, .0 >> 1 << 2,)]
    Trailing(u8),
    /// The literal alone with a comma.
    #[error("alone")]
    Alone,
}

/// The item syntax around the fields: a tuple struct's where clause after its fields, a
/// higher-ranked bound, an unsized parameter, a const parameter's default, a field type from a
/// macro, variants named like the prelude's, and `Infallible` as a source.
pub mod items {
    use faultwise::Error;
    use std::fmt::{Debug, Display};

    macro_rules! code_type {
        () => {
            u16
        };
    }

    /// Wrapped.
    #[derive(Error, Debug)]
    #[error("wrapped {0}")]
    pub struct Wrapper<T>(pub T)
    where
        T: Display + Debug;

    /// Filtered.
    #[derive(Error)]
    #[error("rejected {input}")]
    pub struct Filtered<F>
    where
        for<'x> F: Fn(&'x str) -> bool,
    {
        pub(crate) input: String,
        pub(crate) filter: F,
    }

    impl<F> Debug for Filtered<F>
    where
        for<'x> F: Fn(&'x str) -> bool,
    {
        fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
            f.write_str("Filtered")
        }
    }

    /// Unsized.
    #[derive(Error, Debug)]
    #[error("unsized {0:?}")]
    pub struct Unsized<'a, T: ?Sized + Debug>(pub &'a T);

    /// Buffer.
    #[derive(Error, Debug)]
    #[error("{len} over {N}, code {code}")]
    pub struct Buffer<const N: usize = 8> {
        pub(crate) len: usize,
        pub(crate) code: code_type!(),
    }

    /// Prelude names.
    #[derive(Error, Debug)]
    pub enum Names {
        /// None.
        #[error("none")]
        None,
        /// Some.
        #[error("some {0}")]
        Some(u8),
        /// Ok.
        #[error("ok")]
        Ok,
        /// Err.
        #[error("err")]
        Err(#[source] std::fmt::Error),
        /// Error.
        #[error("error")]
        Error {
            /// Its source.
            source: std::io::Error,
        },
        /// Never.
        #[error(transparent)]
        Never(#[from] std::convert::Infallible),
    }

    pub(crate) fn parsed() -> Result<String, Names> {
        Ok("x".parse::<String>()?)
    }
}

// Visibilities from `vis` fragments, an empty one included, on fields beside their attributes.
macro_rules! record {
    ($vis:vis struct $name:ident { $($fvis:vis $field:ident : $ty:ty),* $(,)? } $msg:literal) => {
        /// A record.
        #[derive(Error, Debug)]
        #[error($msg)]
        $vis struct $name { $($fvis $field: $ty),* }
    };
    ($vis:vis struct $name:ident ( $($(#[$attr:meta])* $fvis:vis $ty:ty),* ) $msg:literal) => {
        /// A tuple.
        #[derive(Error, Debug)]
        #[error($msg)]
        $vis struct $name ( $($(#[$attr])* $fvis $ty),* );
    };
}

record! { struct Private { code: u8, source: io::Error } "private {code}" }
record! { pub struct Public { pub(crate) code: u8, pub(crate) source: io::Error } "public {code}" }
record! { struct Marked(#[source] io::Error) "marked" }
record! { pub struct Pair(pub(crate) u8, String) "pair {0} {1}" }

#[test]
fn arguments_items_and_visibilities() {
    use items::{Buffer, Filtered, Names, Unsized, Wrapper};
    let filtered = Filtered {
        input: "x".into(),
        filter: |s: &str| s.is_empty(),
    };
    assert!(!(filtered.filter)(&filtered.input));
    let cases: [(&dyn std::error::Error, &str); 14] = [
        (&Arguments::Compared { a: 1, b: 2 }, "true true 2"),
        (&Arguments::Ranges("abc".into()), "ab bc ab"),
        (&Arguments::Nested((1, (2, 3))), "(2, 3) 2"),
        (&Arguments::Trailing(4), "4 8"),
        (&Arguments::Alone, "alone"),
        (&Wrapper(3), "wrapped 3"),
        (&filtered, "rejected x"),
        (&Unsized::<str>("s"), "unsized \"s\""),
        (&Buffer::<4> { len: 5, code: 7 }, "5 over 4, code 7"),
        (&Names::None, "none"),
        (&Names::Some(1), "some 1"),
        (
            &Private {
                code: 1,
                source: io::Error::other("p"),
            },
            "private 1",
        ),
        (
            &Public {
                code: 2,
                source: io::Error::other("p"),
            },
            "public 2",
        ),
        (&Pair(3, "s".into()), "pair 3 s"),
    ];
    for (error, text) in cases {
        assert_eq!(error.to_string(), text, "{error:?}");
    }
    let default: Buffer = Buffer { len: 9, code: 0 };
    assert_eq!(default.to_string(), "9 over 8, code 0");
    assert_eq!(items::parsed().unwrap(), "x");
    assert!(Names::Ok.source().is_none());
    assert!(Names::Err(std::fmt::Error).source().is_some());
    let sources: [&dyn std::error::Error; 3] = [
        &Private {
            code: 1,
            source: io::Error::other("p"),
        },
        &Public {
            code: 2,
            source: io::Error::other("p"),
        },
        &Marked(io::Error::other("m")),
    ];
    assert!(sources.iter().all(|e| e.source().is_some()));
    assert!(Pair(3, String::new()).source().is_none());
}
