//! Errors declared by `macro_rules!`: fragments reach the derive wrapped in invisible groups, so
//! field types, format arguments and format strings handed on by a macro must still work, and
//! lifetimes, paths and types handed on work wherever the language takes them.
// The compiler's own queries over the 1,024-deep type below need more than the default 128.
#![recursion_limit = "2048"]

use faultwise::Error;
use std::borrow::Cow;
use std::error::Error as _;
use std::fmt;

macro_rules! wrapper {
    ($name:ident, $source:ty, $fmt:tt, $arg:expr) => {
        #[derive(Error, Debug)]
        #[error($fmt, $arg)]
        struct $name(#[from] $source);
    };
}

wrapper!(ViaMacro, std::io::Error, "via macro {} {0}", 1 + 2);

macro_rules! error_enum {
    ($name:ident { $($variant:ident($source:ty) => $fmt:tt,)* }) => {
        #[derive(Error, Debug)]
        enum $name {
            $(
                #[error($fmt)]
                $variant(#[source] $source),
            )*
        }
    };
}

error_enum!(Generated {
    Io(std::io::Error) => "io {0}",
    Format(std::fmt::Error) => "format",
});

macro_rules! message_error {
    ($name:ident, $msg:literal) => {
        #[derive(Error, Debug)]
        #[error($msg)]
        struct $name(u16);
    };
}

message_error!(Coded, "failed with code {0}");

const LIMIT: u16 = 9;

// A name that is no field is captured where the literal was written, as in `format!($msg)`.
message_error!(Limited, "code {0} over {LIMIT}");

macro_rules! errors {
    ($l:lifetime, $b:path) => {
        #[derive(Error, Debug)]
        #[error("{msg}")]
        pub struct Borrowed<$l, T: $b> {
            msg: &$l str,
            value: T,
            more: Box<dyn std::fmt::Debug + $l>,
        }
    };
}

errors!('a, std::fmt::Debug);

// A lifetime fragment in every place that takes a lifetime.
macro_rules! lifetimes {
    ($l:lifetime) => {
        #[derive(Error, Debug)]
        #[error("{text} {cow} {shorter:?}")]
        pub struct Lifetimes<$l, 'b: $l, T: $l + fmt::Debug>
        where
            $l: 'b,
            T: $l,
        {
            text: &$l str,
            cow: Cow<$l, str>,
            shorter: &'b T,
            object: Box<dyn fmt::Debug + $l>,
            callback: fn(&$l str) -> &$l str,
        }

        #[derive(Error, Debug)]
        #[error("binder")]
        pub struct Binder(for<$l> fn(&$l str) -> &$l str);
    };
}

lifetimes!('a);

pub trait Unit {
    type Assoc;
}

impl Unit for u8 {
    type Assoc = &'static str;
}

// Path fragments as bounds and as the trait of a qualified path; a type fragment as the trait of
// a qualified path.
macro_rules! paths {
    ($debug:path, $sized:path, $unit:path, $unit_ty:ty) => {
        #[derive(Error, Debug)]
        #[error("{first:?} {second} {assoc} {assoc_ty}")]
        pub struct Paths<T: $debug + Clone, U: ?$sized + fmt::Display>
        where
            T: $debug,
        {
            first: T,
            second: Box<U>,
            object: Box<dyn $debug + Send>,
            assoc: <u8 as $unit>::Assoc,
            assoc_ty: <u8 as $unit_ty>::Assoc,
        }
    };
}

paths!(std::fmt::Debug, Sized, Unit, Unit);

// A type fragment keeps its structure: a source held in an Option is still one.
macro_rules! optional {
    ($source:ty) => {
        #[derive(Error, Debug)]
        #[error("optional")]
        pub struct Optional {
            #[source]
            source: $source,
        }

        #[derive(Error, Debug)]
        #[error("optional from")]
        pub struct OptionalFrom(#[from] $source);
    };
}

optional!(Option<std::io::Error>);

// `deep!([Option<] [>] x x x)` doubles its pieces once per `x`: a field type 1,024 levels deep.
macro_rules! deep {
    ([$($open:tt)*] [$($close:tt)*] x $($rest:tt)*) => {
        deep!([$($open)* $($open)*] [$($close)* $($close)*] $($rest)*);
    };
    ([$($open:tt)*] [$($close:tt)*]) => {
        #[derive(Error)]
        #[error("deep")]
        pub struct Deep(pub $($open)* u8 $($close)*);
    };
}

deep!([Option<] [>] x x x x x x x x x x);

// By hand: a derived Debug would make the compiler walk the type once more.
impl fmt::Debug for Deep {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("Deep")
    }
}

fn error_type_name<E: std::error::Error>() -> &'static str {
    std::any::type_name::<E>()
}

#[test]
fn lifetime_path_and_type_fragments_reach_the_derive() {
    let borrowed = Borrowed {
        msg: "borrowed",
        value: 1,
        more: Box::new(2),
    };
    assert_eq!(borrowed.to_string(), "borrowed");

    let number = 3;
    let lifetimes = Lifetimes {
        text: "text",
        cow: Cow::Borrowed("cow"),
        shorter: &number,
        object: Box::new(4),
        callback: |s| s,
    };
    assert_eq!(lifetimes.to_string(), "text cow 3");
    assert_eq!(Binder(|s| s).to_string(), "binder");

    let paths = Paths {
        first: 'f',
        second: Box::<str>::from("second"),
        object: Box::new(5),
        assoc: "assoc",
        assoc_ty: "assoc_ty",
    };
    assert_eq!(paths.to_string(), "'f' second assoc assoc_ty");

    assert!(Optional { source: None }.source().is_none());
    let some = Optional {
        source: Some(std::io::Error::other("disk")),
    };
    assert_eq!(some.source().unwrap().to_string(), "disk");
    let from = OptionalFrom::from(std::io::Error::other("pipe"));
    assert_eq!(from.source().unwrap().to_string(), "pipe");

    assert!(error_type_name::<Deep>().ends_with("Deep"));
}

#[test]
fn a_literal_fragment_is_the_format_string() {
    assert_eq!(Coded(7).to_string(), "failed with code 7");
    assert_eq!(Limited(10).to_string(), "code 10 over 9");
}

#[test]
fn macro_fragments_reach_the_derive() {
    let err = ViaMacro::from(std::io::Error::other("disk"));
    assert_eq!(err.to_string(), "via macro 3 disk");
    assert!(err.source().unwrap().is::<std::io::Error>());

    let io = Generated::Io(std::io::Error::other("pipe"));
    assert_eq!(io.to_string(), "io pipe");
    assert!(io.source().is_some());
    assert_eq!(Generated::Format(std::fmt::Error).to_string(), "format");
}

// The derive's own tokens (`self`, the field bindings and the names that refer to them) resolve
// alike wherever a macro takes the type's name, fields and message from: its caller or its body.
macro_rules! field_from_caller {
    ($name:ident, $field:ident, $($display:tt)*) => {
        #[derive(Error, Debug)]
        #[error($($display)*)]
        pub struct $name {
            $field: std::io::Error,
        }
    };
}

macro_rules! field_in_body {
    ($name:ident, $($display:tt)*) => {
        #[derive(Error, Debug)]
        #[error($($display)*)]
        pub struct $name {
            source: std::io::Error,
        }
    };
    ($name:ident) => {
        #[derive(Error, Debug)]
        #[error("in body {source}")]
        pub struct $name {
            source: std::io::Error,
        }
    };
}

macro_rules! field_from_caller_message_in_body {
    ($name:ident, $field:ident) => {
        #[derive(Error, Debug)]
        #[error("message in body")]
        pub struct $name {
            $field: std::io::Error,
        }
    };
}

macro_rules! positional_from_caller {
    ($name:ident, $($display:tt)*) => {
        #[derive(Error, Debug)]
        #[error($($display)*)]
        pub struct $name(#[source] Option<std::io::Error>);
    };
}

macro_rules! variants {
    ($name:ident, $field:ident, $msg:literal, $transparent:tt) => {
        #[derive(Error, Debug)]
        pub enum $name {
            #[error($msg)]
            Named { $field: std::io::Error },
            #[error($transparent)]
            Transparent(std::io::Error),
        }
    };
}

field_from_caller!(Wrapped, source, "wrapped");
field_from_caller!(CallerPlaceholder, source, "caller {source}");
field_from_caller!(CallerShorthand, source, "caller {}", .source);
field_in_body!(BodyPlaceholder, "caller {source}");
field_in_body!(BodyShorthand, "caller {}", .source);
field_in_body!(InBody);
field_from_caller_message_in_body!(MessageInBody, source);
positional_from_caller!(Positional, "positional {:?}", .0);
variants!(Variants, source, "named {source}", transparent);

#[test]
fn derive_tokens_resolve_wherever_the_macro_takes_its_pieces_from() {
    fn io() -> std::io::Error {
        std::io::Error::other("io")
    }
    let texts = [
        Wrapped { source: io() }.to_string(),
        CallerPlaceholder { source: io() }.to_string(),
        CallerShorthand { source: io() }.to_string(),
        BodyPlaceholder { source: io() }.to_string(),
        BodyShorthand { source: io() }.to_string(),
        InBody { source: io() }.to_string(),
        MessageInBody { source: io() }.to_string(),
        Positional(None).to_string(),
        Variants::Named { source: io() }.to_string(),
        Variants::Transparent(io()).to_string(),
    ];
    let expected = [
        "wrapped",
        "caller io",
        "caller io",
        "caller io",
        "caller io",
        "in body io",
        "message in body",
        "positional None",
        "named io",
        "io",
    ];
    assert_eq!(texts, expected);
    let sources = [
        Wrapped { source: io() }.source().is_some(),
        MessageInBody { source: io() }.source().is_some(),
        Positional(Some(io())).source().is_some(),
        Positional(None).source().is_none(),
        Variants::Named { source: io() }.source().is_some(),
    ];
    assert_eq!(sources, [true; 5]);
}
