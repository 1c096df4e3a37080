//! Generated code in a crate that defines its own versions of every name the derive writes:
//! `core` as a crate-root module, the prelude's `Option`, `Some`, `None`, `Result`, `Ok`, `Err`,
//! the traits `Error`, `Display` and `From`, `Formatter`, `Request`, `Backtrace`, and a `write!`
//! macro. The errors below are declared at the crate root, beside all of them, so a generated
//! path that resolved to a user item would fail to compile or give the wrong result here; the
//! checks run in a module that sees the real prelude. Fields and locals named like the
//! generated bindings (`formatter`, `request`, `self_`, `source`, `__formatter` in an argument or
//! as a field) must not disturb them either.
#![cfg_attr(feature = "nightly", feature(error_generic_member_access))]
#![deny(warnings)]

use faultwise::Error;

// Decoys: every one is in scope where the derives below expand.
#[allow(dead_code)]
mod core {}
#[allow(dead_code)]
pub enum Option<T> {
    Some(T),
    None,
}
pub use Option::{None, Some};
#[allow(dead_code)]
pub enum Result {
    Ok,
    Err,
}
pub use Result::{Err, Ok};
#[allow(dead_code)]
pub trait Error {}
#[allow(dead_code)]
pub trait Display {}
#[allow(dead_code)]
pub trait From<T> {}
#[allow(dead_code)]
pub struct Formatter;
#[allow(dead_code)]
pub struct Request;
#[allow(dead_code)]
pub struct Backtrace;
#[allow(unused_macros)]
macro_rules! write {
    ($($tokens:tt)*) => {
        compile_error!("the user's write! macro was called")
    };
}

#[derive(Error, Debug)]
#[error("{formatter} {request} {self_}: {source}")]
pub struct Named {
    formatter: u8,
    request: u8,
    self_: u8,
    source: std::io::Error,
}

#[derive(Error, Debug)]
#[error("tuple {0:?}")]
pub struct Tuple(#[from] std::fmt::Error);

#[derive(Error, Debug)]
#[error("optional")]
pub struct OptionalFrom {
    #[from]
    cause: std::option::Option<std::io::Error>,
}

#[derive(Error, Debug)]
#[error("plain")]
pub struct Plain;

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Transparent(Box<dyn std::error::Error + Send + Sync>);

#[derive(Error, Debug)]
pub enum Kind {
    #[error("{formatter}/{request}/{self_}")]
    Fields {
        formatter: u8,
        request: u8,
        self_: u8,
    },
    #[error("io")]
    Io(#[from] std::io::Error),
    #[error("maybe")]
    Maybe {
        source: std::option::Option<std::fmt::Error>,
    },
    #[error(transparent)]
    Other(Box<dyn std::error::Error + Send + Sync>),
    #[error("unit")]
    Unit,
}

#[derive(Error, Debug)]
#[error("{detail:?}")]
pub struct Generic<T, E> {
    detail: T,
    #[source]
    cause: E,
}

#[derive(Error, Debug)]
pub enum GenericEnum<T> {
    #[error("value {0}")]
    Value(T),
    #[error(transparent)]
    Inner(T),
}

#[derive(Error, Debug)]
pub enum Never {}

#[cfg(feature = "nightly")]
#[derive(Error, Debug)]
#[error("provides")]
pub struct Provides {
    request: std::backtrace::Backtrace,
    source: Named,
}

#[cfg(feature = "nightly")]
#[derive(Error, Debug)]
pub enum ProvidesEnum {
    #[error("variant")]
    Variant { request: std::backtrace::Backtrace },
}

// Fields named like the formatter parameter, which the field patterns bind.
#[derive(Error, Debug)]
#[error("{__formatter} {__formatter_} {}", .__formatter + 1)]
pub struct FormatterFields {
    __formatter: u8,
    __formatter_: u8,
}

#[derive(Error, Debug)]
pub enum FormatterVariants {
    #[error("{__formatter}")]
    Named { __formatter: u8 },
    #[error(transparent)]
    Transparent(std::io::Error),
    #[error("plain")]
    Plain { __formatter: u8 },
}

// A module named `std` where the derive expands: the generated code names the error traits
// through `::core`, which no module shadows.
mod beside_std {
    #[allow(dead_code)]
    mod std {}

    #[derive(faultwise::Error, Debug)]
    #[error("read failed")]
    pub struct Read(#[from] pub ::std::io::Error);

    #[derive(faultwise::Error, Debug)]
    pub enum Wrapped<E> {
        #[error("context: {0}")]
        Context(#[source] E),
        #[error(transparent)]
        Forward(E),
    }
}

mod checks {
    use super::{Generic, GenericEnum, Kind, Named, OptionalFrom, Plain, Transparent, Tuple};
    use std::error::Error as _;
    use std::io;

    fn io_error(text: &str) -> io::Error {
        io::Error::other(text.to_owned())
    }

    fn named() -> Named {
        Named {
            formatter: 1,
            request: 2,
            self_: 3,
            source: io_error("disk"),
        }
    }

    #[test]
    fn structs_display_and_chain_beside_shadowing_names() {
        let fields = named();
        assert_eq!(fields.to_string(), "1 2 3: disk");
        assert_eq!(fields.source().unwrap().to_string(), "disk");

        let tuple = Tuple::from(std::fmt::Error);
        assert_eq!(tuple.to_string(), "tuple Error");
        assert!(tuple.source().unwrap().is::<std::fmt::Error>());

        let optional = OptionalFrom::from(io_error("gone"));
        assert_eq!(optional.source().unwrap().to_string(), "gone");
        assert!(OptionalFrom { cause: None }.source().is_none());

        assert_eq!(Plain.to_string(), "plain");
        assert!(Plain.source().is_none());

        let transparent = Transparent(Box::new(named()));
        assert_eq!(transparent.to_string(), "1 2 3: disk");
        assert_eq!(transparent.source().unwrap().to_string(), "disk");
    }

    #[test]
    fn enums_display_and_chain_beside_shadowing_names() {
        let fields = Kind::Fields {
            formatter: 4,
            request: 5,
            self_: 6,
        };
        assert_eq!(fields.to_string(), "4/5/6");
        assert!(fields.source().is_none());

        let io = Kind::from(io_error("pipe"));
        assert_eq!(io.to_string(), "io");
        assert_eq!(io.source().unwrap().to_string(), "pipe");

        assert!(Kind::Maybe { source: None }.source().is_none());
        assert!(Kind::Maybe {
            source: Some(std::fmt::Error)
        }
        .source()
        .is_some());

        let other = Kind::Other(Box::new(named()));
        assert_eq!(other.to_string(), "1 2 3: disk");
        assert_eq!(other.source().unwrap().to_string(), "disk");
        assert_eq!(Kind::Unit.to_string(), "unit");
    }

    #[test]
    fn generic_bounds_name_the_real_traits() {
        let generic = Generic {
            detail: "why",
            cause: Plain,
        };
        assert_eq!(generic.to_string(), "\"why\"");
        assert_eq!(generic.source().unwrap().to_string(), "plain");

        assert_eq!(GenericEnum::Value(Plain).to_string(), "value plain");
        let inner = GenericEnum::Inner(named());
        assert_eq!(inner.to_string(), "1 2 3: disk");
        assert_eq!(inner.source().unwrap().to_string(), "disk");
    }

    #[test]
    fn arguments_bind_their_own_formatter_and_source() {
        #[derive(faultwise::Error, Debug)]
        #[error(
            "{} {}",
            { let __formatter = *.code; __formatter + 1 },
            { let source = .code; *source * 2 }
        )]
        struct Local {
            code: u8,
            source: io::Error,
        }

        // Locals of the enclosing function are out of reach of the item; the arguments' own
        // `__formatter` and `source` bindings must not replace the generated ones.
        let __formatter = 10u8;
        let source = 20u8;

        let local = Local {
            code: 1,
            source: io_error("inner"),
        };
        assert_eq!(local.to_string(), "2 2");
        assert_eq!(local.source().unwrap().to_string(), "inner");
        assert_eq!(__formatter + source, 30);
    }

    #[test]
    fn fields_named_like_the_formatter_leave_it_alone() {
        let fields = super::FormatterFields {
            __formatter: 1,
            __formatter_: 2,
        };
        assert_eq!(fields.to_string(), "1 2 2");
        let texts = [
            super::FormatterVariants::Named { __formatter: 3 }.to_string(),
            super::FormatterVariants::Transparent(io_error("io")).to_string(),
            super::FormatterVariants::Plain { __formatter: 4 }.to_string(),
        ];
        assert_eq!(texts, ["3", "io", "plain"]);
    }

    #[test]
    fn a_module_named_std_takes_no_part() {
        use super::beside_std::{Read, Wrapped};
        let read = Read::from(io_error("disk"));
        assert_eq!(read.source().unwrap().to_string(), "disk");
        let context = Wrapped::Context(Read::from(io_error("disk")));
        assert_eq!(context.to_string(), "context: read failed");
        assert_eq!(context.source().unwrap().to_string(), "read failed");
        let forward = Wrapped::Forward(Read::from(io_error("disk")));
        assert_eq!(forward.to_string(), "read failed");
        assert_eq!(forward.source().unwrap().to_string(), "disk");
    }

    #[cfg(feature = "nightly")]
    #[test]
    fn provide_keeps_its_request_apart_from_a_request_field() {
        use super::{Provides, ProvidesEnum};
        use std::backtrace::Backtrace;
        use std::error::request_ref;

        let provides = Provides {
            request: Backtrace::capture(),
            source: named(),
        };
        let own: &Backtrace = &provides.request;
        assert!(std::ptr::eq(
            request_ref::<Backtrace>(&provides).unwrap(),
            own
        ));

        let variant = ProvidesEnum::Variant {
            request: Backtrace::capture(),
        };
        let ProvidesEnum::Variant { request } = &variant;
        assert!(std::ptr::eq(
            request_ref::<Backtrace>(&variant).unwrap(),
            request
        ));
    }
}
