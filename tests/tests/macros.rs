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
