// edition: 2015
// `use faultwise::Error;` is crate-relative in 2015 and needs the `extern crate`; a derive path
// like `faultwise::Error` is found through the extern prelude without it.
extern crate faultwise;

use std::error::Error as StdError;

// A crate-root `core` would capture a hand-written `::core` path in 2015. The plug-in's own
// tokens resolve paths as its crate's edition does, so the generated code still reaches the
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

fn main() {
    errors::check();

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
