//! Errors declared by `macro_rules!`: fragments reach the derive wrapped in invisible groups, so
//! field types, format arguments and format strings handed on by a macro must still work.

use faultwise::Error;
use std::error::Error as _;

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
