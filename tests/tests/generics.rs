//! Generic errors: the impls carry the bounds their bodies need, so a generic error is an error
//! exactly when its type arguments allow it. The cases that must not compile are ui cases.

use faultwise::Error;
use std::error::Error as _;
use std::fmt;

fn assert_error<E: std::error::Error>() {}

/// Shows itself and nothing more: no `Error`, `Clone` or `'static` requirement is met on purpose
/// beyond what a display placeholder asks for.
struct OnlyShow;

impl fmt::Debug for OnlyShow {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("dbg")
    }
}

impl fmt::Display for OnlyShow {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("disp")
    }
}

#[derive(Error, Debug)]
#[error("{t:?} / {t}")]
struct Shown<T> {
    t: T,
}

#[derive(Error, Debug)]
#[error("wrapped {inner}")]
struct Wrapped<T> {
    #[source]
    inner: T,
}

#[derive(Error, Debug)]
#[error("optional")]
struct Optional<T> {
    source: Option<T>,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct Forward<E>(E);

/// An error that borrows: transparent forwarding must not ask for `'static`.
#[derive(Error, Debug)]
#[error("borrowed {0}")]
struct Borrowed<'a>(&'a str);

#[test]
fn bounds_follow_what_the_fields_are_used_for() {
    assert_error::<Shown<OnlyShow>>();
    assert_eq!(Shown { t: OnlyShow }.to_string(), "dbg / disp");
    let local = String::from("local");
    assert_eq!(Shown { t: local.as_str() }.to_string(), "\"local\" / local");

    assert_error::<Wrapped<std::io::Error>>();
    let io = std::io::Error::other("disk");
    let wrapped = Wrapped { inner: io };
    assert_eq!(wrapped.to_string(), "wrapped disk");
    assert!(wrapped.source().unwrap().is::<std::io::Error>());

    assert_error::<Optional<std::fmt::Error>>();
    assert!(Optional::<std::fmt::Error> { source: None }
        .source()
        .is_none());
    assert!(Optional {
        source: Some(std::fmt::Error)
    }
    .source()
    .is_some());

    assert_error::<Forward<Borrowed<'_>>>();
    let text = String::from("text");
    assert_eq!(Forward(Borrowed(&text)).to_string(), "borrowed text");
}

#[derive(Error, Debug)]
enum Either<A, B> {
    #[error("left {0}")]
    Left(A),
    #[error("right")]
    Right(#[from] B),
    #[error("neither")]
    Neither,
}

#[test]
fn generic_enums_bound_each_use() {
    // `A` is only displayed, so a plain integer will do; `B` is the source.
    assert_error::<Either<i32, std::io::Error>>();
    assert_eq!(
        Either::<i32, std::fmt::Error>::Left(4).to_string(),
        "left 4"
    );
    let right: Either<i32, std::fmt::Error> = std::fmt::Error.into();
    assert_eq!(right.to_string(), "right");
    assert!(right.source().unwrap().is::<std::fmt::Error>());
    assert!(Either::<u8, std::fmt::Error>::Neither.source().is_none());
}

#[derive(Error, Debug)]
#[error("{msg} (at {line})")]
struct Located<'a> {
    msg: &'a str,
    line: u32,
}

#[derive(Error, Debug)]
#[error("{N} bytes: {bytes:?}")]
struct Fixed<const N: usize> {
    bytes: [u8; N],
}

#[derive(Debug, Clone)]
struct CloneError;

impl fmt::Display for CloneError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("clone error")
    }
}

impl std::error::Error for CloneError {}

#[derive(Error, Debug)]
#[error("kept {source}")]
struct Kept<T>
where
    T: Clone,
{
    source: T,
}

#[derive(Error, Debug)]
enum KeptEnum<'a, T: Clone + 'a, const N: usize>
where
    T: fmt::Debug,
{
    #[error("one {0}")]
    One(T),
    #[error("borrowed {0}")]
    Borrowed(&'a str),
    #[error("many {0:?}")]
    Many([u8; N]),
}

impl<T: Clone> Kept<T> {
    fn cloned(&self) -> T {
        self.source.clone()
    }
}

// Defaults belong to the type's declaration only; the impl headers must leave them out.
#[derive(Error, Debug)]
#[error("defaulted {0}")]
struct Defaulted<T = std::io::Error>(#[source] T);

#[derive(Error, Debug)]
#[error("bounded {0}")]
struct Bounded<'a, 'b: 'a, T: fmt::Display + 'a>(&'a &'b str, std::marker::PhantomData<T>);

#[test]
fn parameter_defaults_and_bounds_carry_over() {
    let err: Defaulted = Defaulted(std::io::Error::other("x"));
    assert_eq!(err.to_string(), "defaulted x");
    assert!(err.source().is_some());
    assert_error::<Defaulted<std::fmt::Error>>();
    let text = "s";
    assert_eq!(
        Bounded::<u8>(&text, std::marker::PhantomData).to_string(),
        "bounded s"
    );
    assert_error::<Bounded<'_, '_, u8>>();
}

#[test]
fn lifetimes_const_generics_and_where_clauses() {
    let owned = String::from("parse error");
    let located = Located {
        msg: &owned,
        line: 3,
    };
    assert_eq!(located.to_string(), "parse error (at 3)");
    assert_error::<Located<'_>>();

    assert_eq!(Fixed { bytes: [1, 2] }.to_string(), "2 bytes: [1, 2]");
    assert_error::<Fixed<4>>();

    assert_error::<Kept<CloneError>>();
    let kept = Kept { source: CloneError };
    assert_eq!(kept.to_string(), "kept clone error");
    assert_eq!(kept.cloned().to_string(), "clone error");
    assert!(kept.source().unwrap().is::<CloneError>());

    let text = String::from("b");
    assert_eq!(KeptEnum::<String, 1>::One("v".into()).to_string(), "one v");
    assert_eq!(
        KeptEnum::<String, 1>::Borrowed(&text).to_string(),
        "borrowed b"
    );
    assert_eq!(
        KeptEnum::<String, 2>::Many([1, 2]).to_string(),
        "many [1, 2]"
    );
    assert_error::<KeptEnum<'_, String, 2>>();
}
