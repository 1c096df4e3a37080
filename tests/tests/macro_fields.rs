//! Field names in the format arguments of items that macros declare: a macro that adds the
//! derive to an item its caller wrote, and one that takes a field's name from its caller. The
//! caller's own mentions of a field (`code`, `$field * 2`) reach it, and so do the derive's
//! references (placeholders, `.name`, `{0}`, `.0`), whichever of the two wrote them.
use std::error::Error as _;

macro_rules! error_type {
    ($($item:tt)*) => {
        #[derive(faultwise::Error, Debug)]
        $($item)*
    };
}

error_type! {
    #[error("{} of {}", code, limit + 1)]
    pub struct Limit {
        code: u8,
        limit: u8,
    }
}

error_type! {
    #[error("{code}: {} ({})", .limit, code * 2)]
    pub struct Mixed {
        code: u8,
        limit: u8,
    }
}

error_type! {
    #[error("{0} and {}", .1)]
    pub struct Pair(u8, u8);
}

error_type! {
    pub enum Kind {
        #[error("{} at {at}", name.len())]
        Named { name: String, at: u32 },
        #[error("{0}/{}", .1 + 1)]
        Tuple(u8, u8),
        #[error(transparent)]
        Io(#[from] std::io::Error),
    }
}

macro_rules! counted {
    ($name:ident, $field:ident) => {
        #[derive(faultwise::Error, Debug)]
        #[error("{} items over, {} left", $field * 2, .$field - 1)]
        pub struct $name {
            $field: u32,
        }
    };
}

counted!(TooMany, count);

// The field's name from the caller, as a placeholder and as the source.
macro_rules! named_source {
    ($name:ident, $field:ident, $msg:literal) => {
        #[derive(faultwise::Error, Debug)]
        #[error($msg)]
        pub struct $name {
            #[source]
            $field: std::io::Error,
        }
    };
}

named_source!(Wrapped, cause, "wrapped: {cause}");

// A tuple struct that the macro declares, its message and arguments from the caller.
macro_rules! tuple_error {
    ($name:ident, $($display:tt)*) => {
        #[derive(faultwise::Error, Debug)]
        #[error($($display)*)]
        pub struct $name(u8, u8);
    };
}

tuple_error!(Tuple, "{0} then {1:?} and {}", .0 * 10);

#[test]
fn caller_names_reach_the_fields() {
    assert_eq!(Limit { code: 1, limit: 2 }.to_string(), "1 of 3");
    assert_eq!(Mixed { code: 4, limit: 5 }.to_string(), "4: 5 (8)");
    assert_eq!(Pair(6, 7).to_string(), "6 and 7");
    let named = Kind::Named {
        name: "four".to_owned(),
        at: 9,
    };
    assert_eq!(named.to_string(), "4 at 9");
    assert_eq!(Kind::Tuple(1, 2).to_string(), "1/3");
    let io = Kind::from(std::io::Error::other("disk"));
    assert_eq!(io.to_string(), "disk");
    assert!(io.source().is_none());
    assert_eq!(TooMany { count: 3 }.to_string(), "6 items over, 2 left");
}

#[test]
fn derive_references_reach_caller_fields() {
    let wrapped = Wrapped {
        cause: std::io::Error::other("pipe"),
    };
    assert_eq!(wrapped.to_string(), "wrapped: pipe");
    assert_eq!(wrapped.source().unwrap().to_string(), "pipe");
    assert_eq!(Tuple(2, 3).to_string(), "2 then 3 and 20");
}
