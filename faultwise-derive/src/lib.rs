//! The `#[derive(Error)]` plug-in of faultwise. The work is done by the C++ core, which the
//! build script compiles; this crate is the descriptor the compiler loads, and the
//! `faultwise-bridge` crate carries tokens to the core and back through the core's entries
//! declared here. Use it through the `faultwise` crate, which re-exports the derive.

// Where the compiler accepts the error-request API (build/probe.rs found it), the derive's own
// expansion may use it, so that a `provide` it writes needs no feature of the user's crate.
#![cfg_attr(faultwise_provide, feature(allow_internal_unstable))]
#![cfg_attr(faultwise_provide, allow(internal_features))]

use faultwise_bridge::{Core, FaultwiseOutput};
use proc_macro::{Delimiter, Group, TokenStream, TokenTree};

// The core's C entries (lib.hpp), in the library that the build script links into this crate.
extern "C" {
    fn faultwise_derive_error(input: *const u8, len: usize, options: u32) -> FaultwiseOutput;
    fn faultwise_free(data: *mut u8, len: usize);
}

// SAFETY: they are the core's entries, declared as lib.hpp declares them.
const CORE: Core = unsafe { Core::new(faultwise_derive_error, faultwise_free) };

// This text is what an editor shows on hover over `Error` and what the `faultwise` docs inline
// for the re-export, so it is the attribute reference. Its examples run as this crate's doc
// tests, with `faultwise` as a dev-dependency.
/// Derives `std::error::Error` for a struct or an enum, and from its attributes `Display` and
/// `From`.
///
/// Use it as `faultwise::Error`: the generated code imports helpers from the `faultwise` crate,
/// so the deriving crate depends on it. Nothing of faultwise appears in the type's public API.
/// The impls name `::core::error::Error`, std's trait under its core name, so `#![no_std]`
/// crates derive too: they depend on `faultwise` with `default-features = false`; sources behind
/// `Box` or `Rc` need no feature.
///
/// # `#[error("...", args)]`: the `Display` text
///
/// On a struct, on a variant, or on the enum for every variant that has none. The string is a
/// `format!` string whose placeholders name fields: `{name}`, `{0}`, `{name:?}`, `{code:#x}`. In
/// the arguments after it, `.name` or `.0` at the start of an expression is a field. The
/// arguments nest up to 400 parentheses, brackets or closures deep, or 266 blocks, or a mix that
/// costs as much: rustc's own parser overflows its stack at a few hundred levels more, so deeper
/// arguments are refused with "format arguments nested too deeply".
///
/// ```
/// use faultwise::Error;
///
/// #[derive(Error, Debug)]
/// #[error("{failed} of {} jobs failed", .jobs.len())]
/// pub struct BatchError {
///     jobs: Vec<String>,
///     failed: usize,
/// }
///
/// let e = BatchError { jobs: vec!["a".into(), "b".into()], failed: 1 };
/// assert_eq!(e.to_string(), "1 of 2 jobs failed");
/// ```
///
/// An enum gives every variant a display attribute, or none (then it writes `Display` itself);
/// `#[error(transparent)]`, `#[error(doc)]` and `#[error(fmt = path)]` below count as such. One
/// on the enum is the display of the variants without an attribute of their own, expanded
/// against each variant's fields; a variant marked `#[error(transparent)]` still forwards.
///
/// # `#[error(transparent)]`
///
/// On a struct or variant with exactly one field, or on the enum for every variant without a
/// display: `Display` and `source` forward to that field, adding nothing.
///
/// ```
/// use faultwise::Error;
///
/// #[derive(Error, Debug)]
/// pub enum AppError {
///     #[error("not found")]
///     NotFound,
///     #[error(transparent)]
///     Io(std::io::Error),
/// }
///
/// let e = AppError::Io(std::io::ErrorKind::NotFound.into());
/// assert_eq!(e.to_string(), "entity not found");
/// ```
///
/// # `#[error(doc)]`
///
/// The message is the doc comment: on a struct or a variant, its own; on the enum, each variant
/// without an `#[error(...)]` of its own takes its own doc comment. The message is the comment's
/// first paragraph, its lines trimmed and joined with one space (`///` lines, `/** */` blocks and
/// `#[doc = "..."]` alike); later paragraphs stay documentation only. Placeholders that name
/// fields format them as in `#[error("...")]`, with the same specs and the same bounds; every
/// other brace shows as written, as rustdoc shows it. A variant that needs a message and has
/// neither a doc comment nor `#[error]` is an error at the variant.
///
/// ```
/// use faultwise::Error;
///
/// #[derive(Error, Debug)]
/// #[error(doc)]
/// pub enum FetchError {
///     /// request {id} timed out
///     /// after {secs} s
///     ///
///     /// Retrying is safe: this paragraph is documentation only.
///     Timeout { id: u32, secs: u64 },
///     /// the body is no `{}` object
///     BadBody,
///     #[error("status {0}")]
///     Status(u16),
/// }
///
/// let e = FetchError::Timeout { id: 7, secs: 30 };
/// assert_eq!(e.to_string(), "request 7 timed out after 30 s");
/// assert_eq!(FetchError::BadBody.to_string(), "the body is no `{}` object");
/// ```
///
/// # `#[error(fmt = path)]`
///
/// On a struct or a variant, for a message that a format string cannot say: `Display` calls the
/// function at the path with a reference to each field, in declaration order, and then the
/// formatter (`fn(&u16, &String, &mut fmt::Formatter) -> fmt::Result`). The other variants keep
/// their own messages. rustc reports a function of another signature at the path. No bounds are
/// inferred for it: a generic type states what the function needs of its parameters.
///
/// ```
/// use faultwise::Error;
/// use std::fmt;
///
/// #[derive(Error, Debug)]
/// pub enum CheckError {
///     #[error(fmt = list_missing)]
///     Missing(Vec<&'static str>),
///     #[error("{0} fields too many")]
///     TooMany(usize),
/// }
///
/// fn list_missing(names: &Vec<&'static str>, f: &mut fmt::Formatter) -> fmt::Result {
///     f.write_str("missing ")?;
///     f.write_str(&names.join(", "))
/// }
///
/// assert_eq!(CheckError::Missing(vec!["id", "name"]).to_string(), "missing id, name");
/// ```
///
/// # `#[source]`
///
/// On the field that `Error::source` returns. A field named `source` is the source without the
/// attribute. Its type is an error, or derefs to one (a boxed `dyn Error`, an `Rc`,
/// `anyhow::Error`), which is then the source, as is the error that a reference refers to; an
/// `Option` of one is a source only while it holds a value.
///
/// ```
/// use faultwise::Error;
/// use std::error::Error as _;
///
/// #[derive(Error, Debug)]
/// #[error("bad port")]
/// pub struct PortError {
///     #[source]
///     cause: std::num::ParseIntError,
/// }
///
/// let e = PortError { cause: "x".parse::<u16>().unwrap_err() };
/// assert!(e.source().is_some());
/// ```
///
/// # `#[from]`
///
/// On a field: it is the source, and `From<FieldType>` is generated, so that `?` converts. Beside
/// a `#[from]` field there may be only a backtrace field, which the conversion captures, and a
/// `#[location]` field, which it fills. On an `Option<T>` field the conversion is `From<T>`.
///
/// ```
/// use faultwise::Error;
///
/// #[derive(Error, Debug)]
/// #[error("cannot read the settings")]
/// pub struct ReadError(#[from] std::io::Error);
///
/// fn read() -> Result<String, ReadError> {
///     Ok(std::fs::read_to_string("/nonexistent/settings")?)
/// }
///
/// assert_eq!(read().unwrap_err().to_string(), "cannot read the settings");
/// ```
///
/// # `#[location]`
///
/// On a field of type `&'static core::panic::Location<'static>`, spelt with any path that ends
/// in `Location<'static>`. A `From` generated by `#[from]` fills it with the location of its
/// caller, so that `?`, `.into()` or `From::from` record where in your code the error was
/// converted; passed as a function, as in `map_err(E::from)`, the caller is the standard library.
/// Otherwise it is an ordinary field: the display can show it, and a type without `#[from]` fills
/// it itself, with `Location::caller()`. Beside a backtrace it is provided too.
///
/// ```
/// use faultwise::Error;
/// use std::panic::Location;
///
/// #[derive(Error, Debug)]
/// #[error("bad port (converted at {location})")]
/// pub struct PortError {
///     #[from]
///     source: std::num::ParseIntError,
///     #[location]
///     location: &'static Location<'static>,
/// }
///
/// fn port(text: &str) -> Result<u16, PortError> {
///     Ok(text.parse()?)
/// }
///
/// let e = port("x").unwrap_err();
/// assert_eq!(e.location.file(), file!());
/// ```
///
/// Clippy's `redundant_closure` lint (on by default, and applied by `cargo clippy --fix`) turns
/// `.map_err(|e| PortError::from(e))` into `.map_err(PortError::from)`, which records the
/// standard library's location: prefer `?`, or keep the closure with
/// `#[allow(clippy::redundant_closure)]`.
///
/// # Generic types
///
/// The impls of a generic type get the bounds their bodies need, and no others: a field that the
/// format string names gets the trait it is formatted with (`{0}` `Display`, `{0:?}` `Debug`) on
/// the `Display` impl; the source gets `Error + 'static` on the `Error` impl, and the field of a
/// transparent type `Display` and `Error`. Fields of other types, fields used only in the
/// arguments after the string, and the other fields get none; write those bounds on the type.
///
/// ```
/// use faultwise::Error;
///
/// // impl<T, S> Display for Retry<T, S> where T: Display
/// // impl<T, S> Error for Retry<T, S> where S: Error + 'static, Self: Debug + Display
/// #[derive(Error, Debug)]
/// #[error("retrying {0}")]
/// pub struct Retry<T, S>(T, #[source] S);
///
/// let e = Retry("the upload", std::fmt::Error);
/// assert_eq!(e.to_string(), "retrying the upload");
/// ```
///
/// # `#[faultwise(crate = path)]`
///
/// On the struct or enum, where the crate has the runtime under another name than `faultwise`:
/// a renamed dependency, or a crate that re-exports it (`::facade::errors`). The generated
/// imports start from this path.
///
/// ```
/// # extern crate faultwise as fw;
/// #[derive(fw::Error, Debug)]
/// #[faultwise(crate = fw)]
/// #[error("lost connection")]
/// pub struct Disconnected(#[source] std::io::Error);
/// ```
///
/// # `#[backtrace]`
///
/// A field of type `Backtrace` is the error's backtrace, and a `From` generated by `#[from]`
/// fills it with `Backtrace::capture()`, which holds frames when `RUST_BACKTRACE` or
/// `RUST_LIB_BACKTRACE` asks for them. `#[backtrace]` marks the backtrace field when its type is
/// spelt otherwise (`Option<Backtrace>`, which `From` fills with `Some`).
///
/// On a stable compiler the field is an ordinary one: read it, or show it in the display. On a
/// compiler that accepts the unstable error-request API (nightly, or stable with
/// `RUSTC_BOOTSTRAP=1`) the derive also writes `Error::provide`, which offers the backtrace to
/// `std::error::request_ref`; your crate needs no feature for that, only to request one. The
/// build of this crate asks the compiler which it is. The field's type is checked the same way
/// on both, so that what builds on stable builds there too.
///
/// ```
/// use faultwise::Error;
/// use std::backtrace::{Backtrace, BacktraceStatus};
///
/// #[derive(Error, Debug)]
/// #[error("cannot read the settings")]
/// pub struct ReadError {
///     #[from]
///     source: std::io::Error,
///     backtrace: Backtrace,
/// }
///
/// fn read() -> Result<String, ReadError> {
///     Ok(std::fs::read_to_string("/nonexistent/settings")?)
/// }
///
/// let e = read().unwrap_err();
/// // Captured at the `?` when RUST_BACKTRACE=1.
/// if e.backtrace.status() == BacktraceStatus::Captured {
///     eprintln!("{e}\n{}", e.backtrace);
/// }
/// ```
///
/// On the source field, `#[backtrace]` forwards the request to the source, so that the error
/// provides the backtrace its source holds. On stable, where nothing is requested, it leaves the
/// field the source and nothing more: reach the inner backtrace through `source()`.
///
#[cfg_attr(faultwise_provide, doc = "```")]
#[cfg_attr(not(faultwise_provide), doc = "```ignore")]
/// #![feature(error_generic_member_access)]
/// use faultwise::Error;
/// use std::backtrace::Backtrace;
///
/// #[derive(Error, Debug)]
/// #[error("query failed")]
/// pub struct QueryError {
///     #[from]
///     source: std::fmt::Error,
///     backtrace: Backtrace,
/// }
///
/// #[derive(Error, Debug)]
/// #[error("request failed")]
/// pub struct RequestError {
///     #[source]
///     #[backtrace]
///     query: QueryError,
/// }
///
/// let e = RequestError { query: QueryError::from(std::fmt::Error) };
/// assert!(std::error::request_ref::<Backtrace>(&e).is_some());
/// ```
///
/// This example asks for the backtrace, so it runs only where the compiler accepts the API.
#[cfg_attr(
    faultwise_provide,
    allow_internal_unstable(error_generic_member_access)
)]
#[proc_macro_derive(Error, attributes(backtrace, error, faultwise, from, location, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    faultwise_bridge::derive_error(&CORE, input, cfg!(faultwise_provide))
}

/// `__request_ref!(T)` is `::core::error::request_ref::<T>` where the compiler accepts the
/// error-request API, and elsewhere a function that finds nothing. The runtime's reports ask
/// errors through it, so that they learn the compiler's answer from this crate's build, as the
/// derive does, without a build script or a cfg of their own. Not a public API.
#[doc(hidden)]
#[cfg_attr(
    faultwise_provide,
    allow_internal_unstable(error_generic_member_access)
)]
#[proc_macro]
pub fn __request_ref(ty: TokenStream) -> TokenStream {
    let tokens = |text: &str| -> TokenStream { text.parse().expect("constant tokens") };
    if cfg!(faultwise_provide) {
        let mut path = tokens("::core::error::request_ref::<");
        path.extend([ty, tokens(">")]);
        return path;
    }
    let mut none = tokens("|_| ::core::option::Option::<&");
    none.extend([ty, tokens(">::None")]);
    TokenTree::Group(Group::new(Delimiter::Parenthesis, none)).into()
}

/// `__if_request! { ... }` is the code it wraps where the compiler accepts the error-request
/// API, and nothing elsewhere: code of the runtime that only asks errors for what they provide
/// is then not compiled where nothing is provided. Not a public API.
#[doc(hidden)]
#[proc_macro]
pub fn __if_request(code: TokenStream) -> TokenStream {
    if cfg!(faultwise_provide) {
        code
    } else {
        TokenStream::new()
    }
}
