//! Every form of generated code under strict lints: users deny warnings (and run clippy with
//! pedantic lints), and a derive must not make them write exceptions for code they never wrote.
#![deny(clippy::all, clippy::pedantic)]
#![forbid(unsafe_code)]

#[deny(
    warnings,
    unused_qualifications,
    rust_2018_idioms,
    unused_lifetimes,
    single_use_lifetimes,
    trivial_casts,
    trivial_numeric_casts,
    unused_results,
    unreachable_pub
)]
mod items {
    use faultwise::Error;
    use std::fmt;
    use std::io;

    #[derive(Error, Debug)]
    #[error("unit")]
    pub(crate) struct Unit;

    #[derive(Error, Debug)]
    #[error("tuple {0} {1:?} {0:x}")]
    pub(crate) struct Tuple(pub(crate) u32, pub(crate) String);

    #[derive(Error, Debug)]
    #[error("named {name:?} {r#type} {len} {first}", len = .name.len(), first = self.first())]
    pub(crate) struct Named {
        pub(crate) name: String,
        pub(crate) r#type: u8,
    }

    impl Named {
        fn first(&self) -> char {
            self.name.chars().next().unwrap_or('-')
        }
    }

    #[derive(Error, Debug)]
    #[error("sources")]
    pub(crate) struct Sources {
        #[source]
        pub(crate) marked: io::Error,
    }

    #[derive(Error, Debug)]
    #[error("implicit")]
    pub(crate) struct Implicit {
        pub(crate) source: Option<io::Error>,
    }

    // Named like the prelude's trait: generated code must reach `From` by its full path.
    #[derive(Error, Debug)]
    #[error("from {0}")]
    pub(crate) struct From(#[from] io::Error);

    #[derive(Error, Debug)]
    #[error("optional from")]
    pub(crate) struct OptionalFrom {
        #[from]
        pub(crate) source: Option<fmt::Error>,
    }

    #[derive(Error, Debug)]
    #[error(transparent)]
    pub(crate) struct Transparent(pub(crate) Box<dyn std::error::Error + Send + Sync>);

    #[derive(Error, Debug)]
    #[error(transparent)]
    pub(crate) struct TransparentGeneric<E> {
        pub(crate) inner: E,
    }

    #[derive(Error, Debug)]
    pub(crate) struct OwnDisplay {
        pub(crate) source: fmt::Error,
    }

    impl fmt::Display for OwnDisplay {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str("own display")
        }
    }

    #[derive(Error, Debug)]
    #[error("generic {value} {value:?}")]
    pub(crate) struct Generic<T, U>
    where
        U: Clone,
    {
        pub(crate) value: T,
        #[source]
        pub(crate) cause: U,
    }

    #[derive(Error, Debug)]
    #[error("pointers {at:p} {at}, {held:p}")]
    pub(crate) struct Pointers<P> {
        pub(crate) at: &'static u8,
        pub(crate) held: P,
    }

    #[derive(Error, Debug)]
    #[error("borrowed {msg}")]
    pub(crate) struct Borrowed<'a> {
        pub(crate) msg: &'a str,
    }

    #[derive(Error, Debug)]
    #[error("array {N}")]
    pub(crate) struct Array<const N: usize>(pub(crate) [u8; N]);

    #[derive(Error, Debug)]
    pub(crate) enum Kinds {
        #[error("unit")]
        Unit,
        #[error("tuple {0}")]
        Tuple(u8),
        #[error("named {code:?}")]
        Named { code: i32 },
        #[error(transparent)]
        Forward(io::Error),
        #[error("from")]
        From(#[from] fmt::Error),
        #[error("source")]
        Source {
            #[source]
            cause: std::num::ParseIntError,
        },
        #[error("optional source")]
        Optional { source: Option<std::str::Utf8Error> },
    }

    #[derive(Error, Debug)]
    #[error("enum level {0}")]
    pub(crate) enum EnumLevel {
        First(u8),
        #[error("own")]
        Second,
    }

    #[derive(Error, Debug)]
    #[error(transparent)]
    pub(crate) enum AllTransparent {
        Io(io::Error),
        Fmt(#[from] fmt::Error),
    }

    #[derive(Error, Debug)]
    pub(crate) enum Never {}

    #[derive(Error, Debug)]
    pub(crate) enum NoDisplay {
        Only(#[source] io::Error),
    }

    impl fmt::Display for NoDisplay {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            f.write_str("no display")
        }
    }

    #[derive(Error, Debug)]
    pub(crate) enum GenericEnum<'a, T, const N: usize> {
        #[error("value {0}")]
        Value(T),
        #[error("text {0}")]
        Text(&'a str),
        #[error("bytes {0:?}")]
        Bytes([u8; N]),
        #[error(transparent)]
        Inner(#[from] Box<dyn std::error::Error + Send + Sync>),
    }
}

/// Deprecated error types, and types that name deprecated ones under the user's `#[allow]`: the
/// impls name them in their headers and bounds, where no attribute of the user's reaches, and stay
/// as silent as the compiler's own derives.
#[deny(warnings)]
mod deprecation {
    use faultwise::Error;

    #[deprecated]
    #[derive(Error, Debug)]
    #[error("old {0}")]
    pub(crate) struct Old(pub(crate) u8);

    #[deprecated]
    #[derive(Error, Debug)]
    #[error("old generic {0}")]
    pub(crate) struct OldGeneric<T>(pub(crate) T, #[source] pub(crate) std::fmt::Error);

    #[deprecated]
    #[derive(Error, Debug)]
    pub(crate) enum OldKind {
        #[error("fmt")]
        Fmt(#[from] std::fmt::Error),
    }

    #[allow(deprecated)]
    #[derive(Error, Debug)]
    pub(crate) enum UsesOld {
        #[error("shown {0}")]
        Shown(Old),
        #[error("from")]
        From(#[from] OldKind),
        #[error(transparent)]
        Generic(OldGeneric<u8>),
    }

    #[allow(deprecated)]
    #[derive(Error, Debug)]
    #[error("wrap {0}")]
    pub(crate) struct Wrap<T>(#[from] pub(crate) OldGeneric<T>);

    // Deprecated members, which the bodies bind and build.
    #[derive(Error, Debug)]
    pub(crate) enum Members {
        #[deprecated]
        #[error("gone {code}")]
        Gone {
            #[deprecated]
            code: u8,
        },
        #[deprecated]
        #[error("fmt")]
        Fmt(#[from] std::fmt::Error),
    }

    #[derive(Error, Debug)]
    #[error("field {old}")]
    pub(crate) struct Field {
        #[deprecated]
        #[source]
        pub(crate) old: std::fmt::Error,
    }
}

#[test]
#[allow(deprecated)]
fn deprecated_types_draw_no_warnings() {
    use deprecation::{Old, OldGeneric, OldKind, UsesOld, Wrap};
    use std::error::Error as _;
    assert_eq!(UsesOld::Shown(Old(1)).to_string(), "shown old 1");
    let from = UsesOld::from(OldKind::from(std::fmt::Error));
    assert!(from.source().unwrap().is::<OldKind>());
    let generic = UsesOld::Generic(OldGeneric(2, std::fmt::Error));
    assert_eq!(generic.to_string(), "old generic 2");
    assert_eq!(
        Wrap::from(OldGeneric(3, std::fmt::Error)).to_string(),
        "wrap old generic 3"
    );
    let members = [
        deprecation::Members::Gone { code: 4 },
        deprecation::Members::from(std::fmt::Error),
    ];
    assert_eq!(members.map(|m| m.to_string()), ["gone 4", "fmt"]);
    let field = deprecation::Field {
        old: std::fmt::Error,
    };
    assert!(field.source().is_some());
}

/// Names of the user's that shadow `core` and the prelude: generated code must not resolve to them.
#[deny(warnings)]
mod shadowing {
    use faultwise::Error;

    mod core {}
    #[allow(dead_code)]
    type Result<T = ()> = std::result::Result<T, ()>;
    #[allow(dead_code)]
    struct Option;
    #[allow(dead_code)]
    struct Some;
    #[allow(dead_code)]
    struct None;
    #[allow(dead_code)]
    trait Display {}
    #[allow(dead_code)]
    trait Formatter {}

    #[derive(Error, Debug)]
    pub(crate) enum Shadowed {
        #[error("io {0}")]
        Io(#[from] std::io::Error),
        #[error("maybe")]
        Maybe {
            source: std::option::Option<std::fmt::Error>,
        },
        #[error(transparent)]
        Other(Box<dyn std::error::Error + Send + Sync>),
    }

    #[derive(Error, Debug)]
    #[error("{0:?}")]
    pub(crate) struct ShadowedStruct(#[source] pub(crate) std::option::Option<std::fmt::Error>);
}

#[test]
fn generated_code_ignores_shadowing_names() {
    use shadowing::{Shadowed, ShadowedStruct};
    use std::error::Error as _;
    let io = Shadowed::from(std::io::Error::other("disk"));
    assert_eq!(io.to_string(), "io disk");
    assert!(io.source().is_some());
    let maybe = Shadowed::Maybe {
        source: Some(std::fmt::Error),
    };
    assert!(maybe.source().is_some());
    assert_eq!(Shadowed::Other("boxed".into()).to_string(), "boxed");
    assert!(ShadowedStruct(None).source().is_none());
    assert_eq!(ShadowedStruct(None).to_string(), "None");
}

#[test]
fn generated_code_passes_strict_lints() {
    use items::{
        AllTransparent, Array, Borrowed, EnumLevel, From, Generic, GenericEnum, Implicit, Kinds,
        Named, NoDisplay, OptionalFrom, OwnDisplay, Sources, Transparent, TransparentGeneric,
        Tuple, Unit,
    };
    let io = || std::io::Error::other("io");
    let boxed: Box<dyn std::error::Error + Send + Sync> = "inner".into();
    let texts = [
        Unit.to_string(),
        Tuple(10, "t".into()).to_string(),
        Named {
            name: "ab".into(),
            r#type: 1,
        }
        .to_string(),
        Sources { marked: io() }.to_string(),
        Implicit { source: None }.to_string(),
        From::from(io()).to_string(),
        OptionalFrom::from(std::fmt::Error).to_string(),
        Transparent("boxed".into()).to_string(),
        TransparentGeneric { inner: io() }.to_string(),
        OwnDisplay {
            source: std::fmt::Error,
        }
        .to_string(),
        Generic {
            value: 1,
            cause: std::fmt::Error,
        }
        .to_string(),
        Borrowed { msg: "b" }.to_string(),
        Array([0; 2]).to_string(),
        Kinds::Unit.to_string(),
        Kinds::Tuple(2).to_string(),
        Kinds::Named { code: -1 }.to_string(),
        Kinds::Forward(io()).to_string(),
        Kinds::from(std::fmt::Error).to_string(),
        Kinds::Source {
            cause: "x".parse::<u8>().unwrap_err(),
        }
        .to_string(),
        Kinds::Optional { source: None }.to_string(),
        EnumLevel::First(1).to_string(),
        EnumLevel::Second.to_string(),
        AllTransparent::Io(io()).to_string(),
        AllTransparent::from(std::fmt::Error).to_string(),
        NoDisplay::Only(io()).to_string(),
        GenericEnum::<u8, 1>::Value(5).to_string(),
        GenericEnum::<u8, 1>::Text("t").to_string(),
        GenericEnum::<u8, 1>::Bytes([7]).to_string(),
        GenericEnum::<u8, 1>::from(boxed).to_string(),
    ];
    let expected = [
        "unit",
        "tuple 10 \"t\" a",
        "named \"ab\" 1 2 a",
        "sources",
        "implicit",
        "from io",
        "optional from",
        "boxed",
        "io",
        "own display",
        "generic 1 1",
        "borrowed b",
        "array 2",
        "unit",
        "tuple 2",
        "named -1",
        "io",
        "from",
        "source",
        "optional source",
        "enum level 1",
        "own",
        "io",
        "an error occurred when formatting an argument",
        "no display",
        "value 5",
        "text t",
        "bytes [7]",
        "inner",
    ];
    assert_eq!(texts, expected);
    assert!(Option::<items::Never>::None
        .map(|never| never.to_string())
        .is_none());
}

#[test]
fn pointer_placeholders_pass_strict_lints() {
    static BYTE: u8 = 3;
    let held = Box::new(4_u8);
    let expected = format!("pointers {:p} 3, {held:p}", &BYTE);
    assert_eq!(items::Pointers { at: &BYTE, held }.to_string(), expected);
}
