//! `#[derive(Error)]` for your own error types.
//!
//! The derive writes the `std::error::Error`, `Display` and `From` impls that error types
//! otherwise repeat by hand. It adds nothing to your public API: the generated code is what you
//! would have written, and you may switch any type back to hand-written impls at any time. The
//! derive itself is a compiler plug-in whose logic is C++17; it needs a C++ compiler at build
//! time and nothing else.
//!
//! ```
//! use faultwise::Error;
//!
//! #[derive(Error, Debug)]
//! pub enum ConfigError {
//!     #[error("cannot read {path}")]
//!     Read { path: String, source: std::io::Error },
//!     #[error("line {line}: unknown key {key:?}")]
//!     UnknownKey { line: usize, key: String },
//!     #[error("invalid port {0} (expected 1..={max})", max = u16::MAX)]
//!     BadPort(u32),
//! }
//!
//! let e = ConfigError::UnknownKey { line: 3, key: "colour".into() };
//! assert_eq!(e.to_string(), "line 3: unknown key \"colour\"");
//! assert_eq!(ConfigError::BadPort(70000).to_string(), "invalid port 70000 (expected 1..=65535)");
//! ```
//!
//! # Display: `#[error("...", args)]`
//!
//! The attribute stands on a struct or on each variant of an enum. Its format string is that of
//! `format!`, and placeholders may name the fields directly:
//!
//! - `{path}` shows the named field `path`, `{0}` the first field of a tuple struct or variant;
//! - `{key:?}`, `{code:#x}`, `{name:>8}` and the other format specs apply to fields too;
//! - further arguments follow the string as in `format!`, and in them `.field` or `.0` at the
//!   start of an expression means that field of the error value.
//!
//! ```
//! # use faultwise::Error;
//! #[derive(Error, Debug)]
//! #[error("{count} of {} tasks failed, first: {first:?}", .tasks.len())]
//! pub struct BatchError {
//!     tasks: Vec<String>,
//!     count: usize,
//!     first: String,
//! }
//!
//! #[derive(Error, Debug)]
//! #[error("unexpected status {0} ({reason})", reason = reason_of(*.0))]
//! pub struct HttpError(u16);
//!
//! fn reason_of(code: u16) -> &'static str {
//!     if code == 404 { "not found" } else { "other" }
//! }
//!
//! let e = BatchError { tasks: vec!["a".into(), "b".into()], count: 1, first: "b".into() };
//! assert_eq!(e.to_string(), "1 of 2 tasks failed, first: \"b\"");
//! assert_eq!(HttpError(404).to_string(), "unexpected status 404 (not found)");
//! ```
//!
//! A field of type `Path` or `PathBuf`, which has no `Display` of its own, is shown through its
//! `display()` form by a plain `{path}`.
//!
//! An enum either gives every variant an `#[error(...)]` or `#[error(transparent)]` attribute,
//! or none of them, in which case you write the `Display` impl yourself. An attribute on the
//! enum itself is the display of every variant that has none.
//!
//! # Sources: `#[source]`, `#[from]` and the `source` field
//!
//! `Error::source` returns the field marked `#[source]`; failing that, a field named `source`.
//! The field's type must implement `std::error::Error` or be a boxed error trait object such as
//! `Box<dyn Error + Send + Sync>`. An `Option` field is a source only while it holds a value.
//!
//! `#[from]` makes the field the source as well and generates `From<FieldType>`, so that `?`
//! converts into your error. A `#[from]` field can have no other fields beside it, except a
//! backtrace.
//!
//! ```
//! # use faultwise::Error;
//! use std::error::Error as _;
//!
//! #[derive(Error, Debug)]
//! pub enum LoadError {
//!     #[error("cannot open the settings")]
//!     Io(#[from] std::io::Error),
//!     #[error("settings are not a number")]
//!     Parse(#[source] std::num::ParseIntError),
//! }
//!
//! fn load() -> Result<u32, LoadError> {
//!     let text = std::fs::read_to_string("/nonexistent/faultwise/settings")?;
//!     text.trim().parse().map_err(LoadError::Parse)
//! }
//!
//! let e = load().unwrap_err();
//! assert_eq!(e.to_string(), "cannot open the settings");
//! assert!(e.source().unwrap().is::<std::io::Error>());
//! ```
//!
//! # Forwarding: `#[error(transparent)]`
//!
//! A struct or variant with exactly one field can forward both `Display` and `source` to that
//! field, adding no message of its own: for an opaque public error around a private one, or a
//! catch-all variant.
//!
//! ```
//! # use faultwise::Error;
//! #[derive(Error, Debug)]
//! #[error(transparent)]
//! pub struct PublicError(#[from] Inner);
//!
//! #[derive(Error, Debug)]
//! #[error("inner failure")]
//! pub struct Inner;
//!
//! #[derive(Error, Debug)]
//! pub enum AppError {
//!     #[error("not found")]
//!     NotFound,
//!     #[error(transparent)]
//!     Other(#[from] Box<dyn std::error::Error + Send + Sync>),
//! }
//!
//! assert_eq!(PublicError::from(Inner).to_string(), "inner failure");
//! let other = AppError::from(Box::<dyn std::error::Error + Send + Sync>::from("disk full"));
//! assert_eq!(other.to_string(), "disk full");
//! ```
//!
//! # Backtraces: `#[backtrace]`
//!
//! A field of type `std::backtrace::Backtrace` is offered through the error-request API
//! (`std::error::request_ref`), and a `From` impl generated by `#[from]` captures it. A source
//! field marked `#[backtrace]` instead forwards the request to the source. The request API is
//! still unstable: it needs a nightly compiler and `#![feature(error_generic_member_access)]`
//! in the crate that derives.
//!
//! ```
//! # #![cfg_attr(faultwise_provide, feature(error_generic_member_access))]
//! # #[cfg(faultwise_provide)] {
//! use faultwise::Error;
//! use std::backtrace::Backtrace;
//!
//! #[derive(Error, Debug)]
//! #[error("query failed")]
//! pub struct QueryError {
//!     #[from]
//!     source: std::fmt::Error,
//!     backtrace: Backtrace,
//! }
//!
//! let e = QueryError::from(std::fmt::Error);
//! assert!(std::error::request_ref::<Backtrace>(&e).is_some());
//! # }
//! ```
pub use faultwise_derive::Error;

/// Support for the code that `#[derive(Error)]` generates; not a public API. The generated code
/// imports these traits as `use faultwise::__private::Trait as _;` and calls their methods on
/// fields, so every impl here exists to make one of those calls resolve.
///
/// `AsDynError` and `AsDisplay` are implemented for every type and bound their methods instead:
/// method lookup then always finds them, so a field of the wrong type fails on that bound, which
/// the compiler reports with the bound's own message at the user's tokens. Were the impls
/// bounded, it would report a method that exists with unsatisfied bounds, and list ours. The
/// bound's trait also gives the method's result type, so that the report points at nothing in
/// this crate.
#[doc(hidden)]
pub mod __private {
    use core::fmt::Display;
    use core::ops::{Deref, DerefMut};
    use std::error::Error;
    use std::panic::UnwindSafe;
    use std::path::Path;

    // Only the markers below choose an impl, so that no impl elsewhere can make the choice for
    // a field's type ambiguous.
    mod sealed {
        pub trait Via {}
    }

    /// Views a source field as `&dyn Error`, for `Error::source`.
    pub trait AsDynError<'a> {
        fn as_dyn_error<Via: sealed::Via>(&self) -> &<Self as ErrorSource<'a, Via>>::Dyn
        where
            Self: ErrorSource<'a, Via>;
    }

    impl<'a, T: ?Sized> AsDynError<'a> for T {
        #[inline]
        fn as_dyn_error<Via: sealed::Via>(&self) -> &<Self as ErrorSource<'a, Via>>::Dyn
        where
            Self: ErrorSource<'a, Via>,
        {
            self.error_source()
        }
    }

    /// The ways a field is an error: a sized error coerces; an error trait object (`dyn Error +
    /// Send + Sync` and the like) is upcast, dropping its auto traits; an owning pointer to one
    /// (`Box<dyn Error + Send + Sync>`) gives the object it holds. Exactly one way fits any type,
    /// so the compiler infers `Via`. Pointers are told by `DerefMut`: `Arc<dyn Error>` and
    /// `&dyn Error` are errors themselves and only `Deref`.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` is not an error type",
        label = "a source must implement `std::error::Error`",
        note = "a boxed error trait object, such as `Box<dyn std::error::Error + Send + Sync>`, \
                is a source too"
    )]
    pub trait ErrorSource<'a, Via: sealed::Via> {
        type Dyn: ?Sized;

        fn error_source(&self) -> &Self::Dyn;
    }

    /// Marks how a type is an error source; see `ErrorSource`.
    pub enum ByCoercion {}
    pub enum ByUpcast {}
    pub enum ByPointer {}

    #[diagnostic::do_not_recommend]
    impl<'a, T: Error + 'a> ErrorSource<'a, ByCoercion> for T {
        type Dyn = dyn Error + 'a;

        #[inline]
        fn error_source(&self) -> &(dyn Error + 'a) {
            self
        }
    }

    #[diagnostic::do_not_recommend]
    impl<'a, T: ?Sized + ErrorObject<'a>> ErrorSource<'a, ByUpcast> for T {
        type Dyn = dyn Error + 'a;

        #[inline]
        fn error_source(&self) -> &(dyn Error + 'a) {
            self.upcast()
        }
    }

    #[diagnostic::do_not_recommend]
    impl<'a, T: ?Sized + DerefMut> ErrorSource<'a, ByPointer> for T
    where
        T::Target: ErrorObject<'a>,
    {
        type Dyn = dyn Error + 'a;

        #[inline]
        fn error_source(&self) -> &(dyn Error + 'a) {
            (**self).upcast()
        }
    }

    /// An error trait object with any auto traits.
    pub trait ErrorObject<'a> {
        fn upcast(&self) -> &(dyn Error + 'a);
    }

    macro_rules! error_objects {
        ($($object:ty),* $(,)?) => {$(
            impl<'a> ErrorObject<'a> for $object {
                #[inline]
                fn upcast(&self) -> &(dyn Error + 'a) {
                    self
                }
            }
        )*};
    }

    error_objects!(
        dyn Error + 'a,
        dyn Error + Send + 'a,
        dyn Error + Sync + 'a,
        dyn Error + Send + Sync + 'a,
        dyn Error + UnwindSafe + 'a,
        dyn Error + Send + UnwindSafe + 'a,
        dyn Error + Sync + UnwindSafe + 'a,
        dyn Error + Send + Sync + UnwindSafe + 'a,
    );

    /// Makes a field shown by a plain `{name}` placeholder displayable, for a binding `name: &T`.
    ///
    /// For a displayable `T` the target is the reference itself, so `{name:?}` or `{name:x}`
    /// later in the same format string still find `T`'s other formatting impls. Paths have no
    /// `Display`; they show their `display()` form, also behind a pointer (`&Path`, `Box<Path>`,
    /// `Cow<Path>`).
    pub trait AsDisplay<'a> {
        fn as_display<Via: sealed::Via>(&'a self) -> <Self as Displayed<'a, Via>>::Target
        where
            Self: Displayed<'a, Via>;
    }

    impl<'a, T: ?Sized> AsDisplay<'a> for T {
        #[inline]
        fn as_display<Via: sealed::Via>(&'a self) -> <Self as Displayed<'a, Via>>::Target
        where
            Self: Displayed<'a, Via>,
        {
            self.displayed()
        }
    }

    /// The ways a field is shown; exactly one fits any type, so the compiler infers `Via`.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` doesn't implement `std::fmt::Display`",
        label = "`{Self}` cannot be formatted with the default formatter",
        note = "in format strings you may be able to use `{{:?}}` (or {{:#?}} for pretty-print) instead"
    )]
    pub trait Displayed<'a, Via: sealed::Via> {
        type Target: Display;

        fn displayed(&'a self) -> Self::Target;
    }

    /// Marks how a type is shown; see `Displayed`.
    pub enum ByDisplay {}
    pub enum ByPath {}
    pub enum ByPathPointer {}

    impl sealed::Via for ByCoercion {}
    impl sealed::Via for ByUpcast {}
    impl sealed::Via for ByPointer {}
    impl sealed::Via for ByDisplay {}
    impl sealed::Via for ByPath {}
    impl sealed::Via for ByPathPointer {}

    #[diagnostic::do_not_recommend]
    impl<'a, T: Display + ?Sized + 'a> Displayed<'a, ByDisplay> for T {
        type Target = &'a T;

        #[inline]
        fn displayed(&'a self) -> &'a T {
            self
        }
    }

    #[diagnostic::do_not_recommend]
    impl<'a> Displayed<'a, ByPath> for Path {
        type Target = std::path::Display<'a>;

        #[inline]
        fn displayed(&'a self) -> Self::Target {
            self.display()
        }
    }

    #[diagnostic::do_not_recommend]
    impl<'a, T: ?Sized + Deref<Target = Path>> Displayed<'a, ByPathPointer> for T {
        type Target = std::path::Display<'a>;

        #[inline]
        fn displayed(&'a self) -> Self::Target {
            (**self).display()
        }
    }
}
