//! Backtraces handed out through `provide`: an error's own backtrace field, an optional one,
//! forwarding to a source that has its own, and backtraces captured by `From`.
#![cfg(feature = "nightly")]
#![feature(error_generic_member_access)]
// The provide methods are generated code like any other: they must pass strict lints too.
#![deny(
    warnings,
    unused_qualifications,
    unused_lifetimes,
    single_use_lifetimes
)]
#![deny(clippy::all, clippy::pedantic)]

use faultwise::Error;
use std::backtrace::Backtrace;
use std::error::request_ref;

fn provided(err: &dyn std::error::Error) -> Option<&Backtrace> {
    request_ref::<Backtrace>(err)
}

fn provides(err: &dyn std::error::Error, expected: &Backtrace) -> bool {
    provided(err).is_some_and(|got| std::ptr::eq(got, expected))
}

#[derive(Error, Debug)]
#[error("with backtrace")]
struct WithBacktrace {
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("maybe backtrace")]
struct MaybeBacktrace(#[backtrace] Option<Backtrace>);

#[derive(Error, Debug)]
#[error("plain")]
struct Plain;

fn with_backtrace() -> WithBacktrace {
    WithBacktrace {
        backtrace: Backtrace::capture(),
    }
}

#[test]
fn own_backtrace_fields_are_provided() {
    let err = with_backtrace();
    assert!(provides(&err, &err.backtrace));
    assert!(provided(&MaybeBacktrace(None)).is_none());
    let some = MaybeBacktrace(Some(Backtrace::capture()));
    assert!(provides(&some, some.0.as_ref().unwrap()));
    assert!(provided(&Plain).is_none());
}

#[derive(Error, Debug)]
#[error("forwarded")]
struct Forwarded {
    #[source]
    #[backtrace]
    inner: WithBacktrace,
}

#[derive(Error, Debug)]
#[error("forwarded box")]
struct ForwardedBox {
    #[backtrace]
    source: Box<dyn std::error::Error + Send + Sync>,
}

// The backtrace field is found by its type, so the source is asked first and wins.
#[derive(Error, Debug)]
#[error("both")]
struct Both<S: std::error::Error + 'static> {
    #[source]
    inner: S,
    backtrace: Backtrace,
}

// On a struct the source is asked first even when the backtrace field carries `#[backtrace]`
// (an enum variant in that shape offers only its own, see `Variants::OwnOnly`).
#[derive(Error, Debug)]
#[error("attributed beside a source")]
struct AttributedBeside<S: std::error::Error + 'static> {
    #[source]
    inner: S,
    #[backtrace]
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("optional source")]
struct OptionalSource {
    #[backtrace]
    source: Option<WithBacktrace>,
}

// A transparent item stands for its field: with `#[backtrace]` it forwards the request there.
#[derive(Error, Debug)]
#[error(transparent)]
struct TransparentForward(#[backtrace] WithBacktrace);

#[derive(Error, Debug)]
enum TransparentVariants {
    #[error(transparent)]
    Forward {
        #[backtrace]
        inner: WithBacktrace,
    },
    #[error(transparent)]
    Silent(WithBacktrace),
}

#[test]
fn transparent_items_forward_the_request() {
    let err = TransparentForward(with_backtrace());
    assert!(provides(&err, &err.0.backtrace));
    let err = TransparentVariants::Forward {
        inner: with_backtrace(),
    };
    let TransparentVariants::Forward { inner } = &err else {
        unreachable!()
    };
    assert!(provides(&err, &inner.backtrace));
    assert!(provided(&TransparentVariants::Silent(with_backtrace())).is_none());
}

#[test]
fn sources_provide_their_backtraces() {
    let err = Forwarded {
        inner: with_backtrace(),
    };
    assert!(provides(&err, &err.inner.backtrace));

    let err = ForwardedBox {
        source: Box::new(with_backtrace()),
    };
    let inner = err.source.downcast_ref::<WithBacktrace>().unwrap();
    assert!(provides(&err, &inner.backtrace));

    let err = Both {
        inner: with_backtrace(),
        backtrace: Backtrace::capture(),
    };
    assert!(provides(&err, &err.inner.backtrace));
    let err = Both {
        inner: Plain,
        backtrace: Backtrace::capture(),
    };
    assert!(provides(&err, &err.backtrace));

    let err = AttributedBeside {
        inner: with_backtrace(),
        backtrace: Backtrace::capture(),
    };
    assert!(provides(&err, &err.inner.backtrace));
    let err = AttributedBeside {
        inner: Plain,
        backtrace: Backtrace::capture(),
    };
    assert!(provides(&err, &err.backtrace));

    assert!(provided(&OptionalSource { source: None }).is_none());
    let err = OptionalSource {
        source: Some(with_backtrace()),
    };
    assert!(provides(&err, &err.source.as_ref().unwrap().backtrace));
}

#[derive(Error, Debug)]
#[error("captured")]
struct Captured {
    #[from]
    source: std::io::Error,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("captured maybe")]
struct CapturedMaybe(#[from] std::fmt::Error, #[backtrace] Option<Backtrace>);

// A backtrace field that a macro hands on as a `$t:ty` is still found by its type.
macro_rules! captured_by_fragment {
    ($backtrace:ty) => {
        #[derive(Error, Debug)]
        #[error("captured by fragment")]
        struct CapturedByFragment {
            #[from]
            source: std::io::Error,
            backtrace: $backtrace,
        }
    };
}

captured_by_fragment!(Backtrace);

#[derive(Error, Debug)]
enum Variants {
    #[error("io")]
    Io {
        #[from]
        source: std::io::Error,
        backtrace: Backtrace,
    },
    #[error("forward")]
    Forward(
        #[from]
        #[backtrace]
        WithBacktrace,
    ),
    #[error("both")]
    Both {
        #[source]
        inner: WithBacktrace,
        backtrace: Backtrace,
    },
    #[error("own only")]
    OwnOnly {
        #[source]
        inner: WithBacktrace,
        #[backtrace]
        backtrace: Option<Backtrace>,
    },
    #[error("boxed")]
    Boxed(
        #[source]
        #[backtrace]
        Box<dyn std::error::Error + Send + Sync>,
    ),
    #[error("maybe boxed")]
    MaybeBoxed {
        #[backtrace]
        source: Option<Box<dyn std::error::Error + Send + Sync>>,
    },
    #[error("none")]
    Nothing,
}

fn io_error() -> std::io::Error {
    std::io::Error::other("io")
}

#[test]
fn from_captures_a_backtrace() {
    let err = Captured::from(io_error());
    assert!(provides(&err, &err.backtrace));
    let err = CapturedMaybe::from(std::fmt::Error);
    assert!(provides(&err, err.1.as_ref().expect("captured by From")));
    let err = CapturedByFragment::from(io_error());
    assert!(provides(&err, &err.backtrace));

    let err = Variants::from(io_error());
    let Variants::Io { backtrace, .. } = &err else {
        panic!("not Io")
    };
    assert!(provides(&err, backtrace));
}

#[test]
fn enum_variants_provide_like_structs() {
    let err = Variants::from(with_backtrace());
    let Variants::Forward(inner) = &err else {
        panic!("not Forward")
    };
    assert!(provides(&err, &inner.backtrace));

    let err = Variants::Both {
        inner: with_backtrace(),
        backtrace: Backtrace::capture(),
    };
    let Variants::Both { inner, .. } = &err else {
        unreachable!()
    };
    assert!(provides(&err, &inner.backtrace));

    let err = Variants::OwnOnly {
        inner: with_backtrace(),
        backtrace: None,
    };
    assert!(provided(&err).is_none());
    let err = Variants::OwnOnly {
        inner: with_backtrace(),
        backtrace: Some(Backtrace::capture()),
    };
    let Variants::OwnOnly { backtrace, .. } = &err else {
        unreachable!()
    };
    assert!(provides(&err, backtrace.as_ref().unwrap()));

    // A boxed source is asked through the object it holds, plain or in an `Option`.
    let err = Variants::Boxed(Box::new(with_backtrace()));
    let Variants::Boxed(inner) = &err else {
        unreachable!()
    };
    let inner = inner.downcast_ref::<WithBacktrace>().unwrap();
    assert!(provides(&err, &inner.backtrace));
    let err = Variants::MaybeBoxed {
        source: Some(Box::new(with_backtrace())),
    };
    let Variants::MaybeBoxed {
        source: Some(inner),
    } = &err
    else {
        unreachable!()
    };
    let inner = inner.downcast_ref::<WithBacktrace>().unwrap();
    assert!(provides(&err, &inner.backtrace));
    assert!(provided(&Variants::MaybeBoxed { source: None }).is_none());

    assert!(provided(&Variants::Nothing).is_none());
}

// Declared by a macro, the generated `self` and bindings are the derive's own tokens on the
// user's spans (the message's, a field's), and must still see the derive's `self` parameter.
macro_rules! forwarding {
    ($name:ident, $msg:literal) => {
        #[derive(Error, Debug)]
        #[error($msg)]
        struct $name(
            #[source]
            #[backtrace]
            WithBacktrace,
        );
    };
    ($name:ident, $field:ident, $msg:literal) => {
        #[derive(Error, Debug)]
        #[error($msg)]
        struct $name {
            #[backtrace]
            $field: Option<WithBacktrace>,
        }
    };
}

forwarding!(Positional, "positional");
forwarding!(NamedOption, source, "named {source:?}");

#[test]
fn errors_declared_by_a_macro_forward_to_their_source() {
    let err = Positional(with_backtrace());
    assert!(provides(&err, &err.0.backtrace));
    assert_eq!(err.to_string(), "positional");
    let err = NamedOption {
        source: Some(with_backtrace()),
    };
    assert!(provides(&err, &err.source.as_ref().unwrap().backtrace));
    assert!(err.to_string().starts_with("named Some(WithBacktrace"));
}

/// No error, but a deref to one, as `anyhow::Error` is.
struct Opaque(Box<dyn std::error::Error + Send + Sync>);

impl std::ops::Deref for Opaque {
    type Target = dyn std::error::Error + Send + Sync + 'static;
    fn deref(&self) -> &Self::Target {
        &*self.0
    }
}

impl std::fmt::Debug for Opaque {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        std::fmt::Debug::fmt(&*self.0, f)
    }
}

impl std::fmt::Display for Opaque {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        std::fmt::Display::fmt(&*self.0, f)
    }
}

#[derive(Error, Debug)]
enum AroundOpaque {
    #[error("marked")]
    Marked(
        #[source]
        #[backtrace]
        Opaque,
    ),
    #[error(transparent)]
    Forwarded(#[backtrace] Opaque),
}

#[test]
fn sources_that_deref_to_an_error_forward_the_request_to_it() {
    let marked = AroundOpaque::Marked(Opaque(Box::new(with_backtrace())));
    let AroundOpaque::Marked(inner) = &marked else {
        unreachable!()
    };
    let expected = &inner.0.downcast_ref::<WithBacktrace>().unwrap().backtrace;
    assert!(provides(&marked, expected));
    let forwarded = AroundOpaque::Forwarded(Opaque(Box::new(with_backtrace())));
    assert!(provided(&forwarded).is_some());
}
