// edition: 2015
// `use faultwise::Error;` is crate-relative in 2015 and needs the `extern crate`; a derive path
// like `faultwise::Error` is found through the extern prelude without it.
#![cfg_attr(feature = "nightly", feature(error_generic_member_access))]
extern crate faultwise;

use std::error::Error as StdError;

// A crate-root `core` would capture a hand-written `::core` path in 2015. The plug-in's own
// tokens resolve paths as its crate's edition does, also those it places on the user's tokens
// (a transparent keyword, a source field, a message), so the generated code still reaches the
// real `core`.
#[allow(dead_code)]
mod core {}
#[allow(dead_code)]
struct Option;
#[allow(dead_code)]
struct Some;
#[allow(dead_code)]
struct Result;

mod errors {
    include!("shared/errors.rs");
}

mod locations {
    include!("shared/locations.rs");
}

mod messages {
    include!("shared/messages.rs");
}

// `async`, `try` and `dyn` are plain identifiers in 2015, also as fields named by placeholders.
#[derive(faultwise::Error, Debug)]
#[error("async {async}, try {try}, dyn {}", .dyn)]
struct Words {
    async: u8,
    try: u8,
    dyn: u8,
}

// Before 2021 a trait object may be written without `dyn`, starting with its lifetime; also a
// lifetime that a macro hands on.
#[allow(bare_trait_objects)]
#[derive(faultwise::Error, Debug)]
#[error("bare {0:?}")]
struct Bare<'a>(Box<'a + ::std::fmt::Debug>);

macro_rules! bare {
    ($l:lifetime) => {
        #[allow(bare_trait_objects)]
        #[derive(faultwise::Error, Debug)]
        #[error("bare fragment {0:?}")]
        struct BareFragment<$l>(Box<$l + ::std::fmt::Debug + Send>);
    };
}

bare!('a);

#[derive(faultwise::Error, Debug)]
enum Wrapped {
    #[error("io: {0}")]
    Io(#[from] ::std::io::Error),
    #[error(transparent)]
    Words(#[from] Words),
}

// Every template that the derive writes on a span of the user's tokens.
#[derive(faultwise::Error, Debug)]
#[error(transparent)]
struct Opaque(Box<dyn StdError + Send + Sync>);

#[derive(faultwise::Error, Debug)]
#[error("maybe {cause:?}")]
struct MaybeStruct {
    #[source]
    cause: ::std::option::Option<::std::io::Error>,
}

#[derive(faultwise::Error, Debug)]
#[error("positional {0} {}", .1)]
struct Positional(#[source] ::std::io::Error, u8);

#[derive(faultwise::Error, Debug)]
enum Sources {
    #[error(transparent)]
    Transparent(::std::io::Error),
    #[error("named {}", .async)]
    Named {
        #[source]
        async: ::std::io::Error,
    },
    #[error("optional {0:?}")]
    Optional(#[source] ::std::option::Option<::std::io::Error>),
}

macro_rules! def {
    ($name:ident, $f:ident) => {
        #[derive(faultwise::Error, Debug)]
        #[error("wrapped")]
        pub struct $name {
            $f: ::std::io::Error,
        }
    };
}
def!(Defined, source);

#[cfg(feature = "nightly")]
mod provide {
    use std::backtrace::Backtrace;
    use std::error::{request_ref, Error};

    #[derive(faultwise::Error, Debug)]
    #[error("inner")]
    pub struct Inner(pub Backtrace);

    #[derive(faultwise::Error, Debug)]
    #[error("outer")]
    pub struct Outer(#[source] #[backtrace] pub Inner);

    #[derive(faultwise::Error, Debug)]
    #[error("optional")]
    pub struct Optional {
        #[backtrace]
        pub source: Option<Inner>,
    }

    #[derive(faultwise::Error, Debug)]
    pub enum Variants {
        #[error("forward")]
        Forward(#[source] #[backtrace] Inner),
        #[error("optional")]
        Optional(#[backtrace] #[source] Option<Inner>),
    }

    fn provides(err: &dyn Error, expected: &Backtrace) -> bool {
        request_ref::<Backtrace>(err).map_or(false, |got| ::std::ptr::eq(got, expected))
    }

    pub fn check() {
        let outer = Outer(Inner(Backtrace::capture()));
        assert!(provides(&outer, &(outer.0).0));
        let optional = Optional {
            source: Some(Inner(Backtrace::capture())),
        };
        assert!(provides(&optional, &optional.source.as_ref().unwrap().0));
        let forward = Variants::Forward(Inner(Backtrace::capture()));
        if let Variants::Forward(ref inner) = forward {
            assert!(provides(&forward, &inner.0));
        }
        let none = Variants::Optional(None);
        assert!(request_ref::<Backtrace>(&none).is_none());
    }
}

fn main() {
    errors::check();
    locations::check();
    messages::check();
    #[cfg(feature = "nightly")]
    provide::check();

    use std::option::Option::{None, Some};
    let io = || ::std::io::Error::new(::std::io::ErrorKind::Other, "disk");
    let opaque = Opaque(Box::new(io()));
    assert_eq!(opaque.to_string(), "disk");
    assert!(opaque.source().is_none());
    let maybe = MaybeStruct { cause: Some(io()) };
    assert_eq!(errors::chain(&maybe).len(), 2);
    assert!(MaybeStruct { cause: None }.source().is_none());
    let positional = Positional(io(), 7);
    assert_eq!(errors::chain(&positional), ["positional disk 7", "disk"]);
    assert_eq!(Sources::Transparent(io()).to_string(), "disk");
    assert_eq!(
        errors::chain(&Sources::Named { async: io() }),
        ["named disk", "disk"]
    );
    assert_eq!(errors::chain(&Sources::Optional(Some(io()))).len(), 2);
    assert!(Sources::Optional(None).source().is_none());
    let defined = Defined { source: io() };
    assert_eq!(errors::chain(&defined), ["wrapped", "disk"]);

    let words = Words {
        async: 1,
        try: 2,
        dyn: 3,
    };
    assert_eq!(words.to_string(), "async 1, try 2, dyn 3");
    let wrapped = Wrapped::from(words);
    assert_eq!(wrapped.to_string(), "async 1, try 2, dyn 3");
    assert!(wrapped.source().is_none());

    assert_eq!(Bare(Box::new(1)).to_string(), "bare 1");
    assert_eq!(BareFragment(Box::new(2)).to_string(), "bare fragment 2");

    let io = Wrapped::from(::std::io::Error::new(::std::io::ErrorKind::Other, "disk"));
    assert_eq!(errors::chain(&io), ["io: disk", "disk"]);
}
