//! `#[derive(Error)]` for your own error types.
//!
//! The derive writes the `std::error::Error`, `Display` and `From` impls that error types otherwise
//! repeat by hand, also in `#![no_std]` crates. It adds nothing to your public API: the generated
//! code is what you would have written, and you may switch any type back to hand-written impls at
//! any time. The derive itself is a compiler plug-in whose logic is C++17; it needs a C++ compiler
//! at build time and nothing else. [`Error`](derive@Error) lists the attributes in brief; this page
//! shows them at work.
//!
//! There is no registry release: depend on the crate by path, or by git.
//!
//! ```toml
//! [dependencies]
//! faultwise = { path = "../faultwise/faultwise" }
//! # or: faultwise = { git = "https://github.com/faultwise/faultwise" }
//! ```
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
//! - `{key:?}`, `{code:#x}`, `{name:>8}` and the other format specs apply to fields too, and a
//!   width or precision from a field is written `{name:>width$}` or `{0:.1$}`;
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
//! `display()` form by a plain `{path}`, also behind a standard pointer (`&PathBuf`, `Box<Path>`,
//! `Rc<PathBuf>`, `Arc<Path>`, `Cow<Path>`), whatever other placeholders name it. A type with a
//! `Display` of its own is shown by it, as `format!("{}", field)` would show it.
//!
//! An enum either gives every variant an `#[error(...)]` or `#[error(transparent)]` attribute,
//! or none of them, in which case you write the `Display` impl yourself. An attribute on the
//! enum itself is the display of every variant that has none; its placeholders name the fields
//! of each variant that inherits it.
//!
//! ```
//! # use faultwise::Error;
//! #[derive(Error, Debug)]
//! #[error("{op} failed on attempt {attempt}")]
//! pub enum RetryError {
//!     Connect { op: &'static str, attempt: u32 },
//!     Send { op: String, attempt: u32, bytes: usize },
//!     #[error("gave up after {attempt} attempts")]
//!     GaveUp { attempt: u32 },
//! }
//!
//! let e = RetryError::Connect { op: "connect", attempt: 2 };
//! assert_eq!(e.to_string(), "connect failed on attempt 2");
//! let e = RetryError::Send { op: "send".into(), attempt: 1, bytes: 512 };
//! assert_eq!(e.to_string(), "send failed on attempt 1");
//! assert_eq!(RetryError::GaveUp { attempt: 5 }.to_string(), "gave up after 5 attempts");
//! ```
//!
//! # Sources: `#[source]`, `#[from]` and the `source` field
//!
//! `Error::source` returns the field marked `#[source]`; failing that, a field named `source`.
//! The field's type must implement `std::error::Error`, or deref to an error without being one:
//! a boxed error trait object such as `Box<dyn Error + Send + Sync>`, an `Rc` or a `&mut` of an
//! error, or an opaque error type such as `anyhow::Error`, `eyre::Report` or your own. The
//! source is then the error it derefs to, as `Some(&*self.field)` would give; a type that is an
//! error itself is its own source, whatever it derefs to. A reference, `&'a T` or
//! `&'a (dyn Error + 'static)`, gives the error it refers to, so that the source downcasts to
//! that error's own type.
//!
//! `#[from]` makes the field the source as well and generates `From<FieldType>`, so that `?`
//! converts into your error. A `#[from]` field can have no other fields beside it, except a
//! backtrace and a location (below).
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
//! A source of type `Option<T>` is the source only while it holds a value: `Error::source`
//! returns `None` for `None`. With `#[from]` on such a field the conversion is `From<T>`, and it
//! stores `Some`.
//!
//! ```
//! # use faultwise::Error;
//! use std::error::Error as _;
//! use std::io;
//!
//! #[derive(Error, Debug)]
//! #[error("request failed")]
//! pub struct RequestError {
//!     #[from]
//!     cause: Option<io::Error>,
//! }
//!
//! assert!(RequestError { cause: None }.source().is_none());
//! let e = RequestError::from(io::Error::from(io::ErrorKind::TimedOut));
//! assert!(e.source().unwrap().is::<io::Error>());
//! ```
//!
//! # Forwarding: `#[error(transparent)]`
//!
//! A struct or variant with exactly one field can forward both `Display` and `source` to that
//! field, adding no message of its own: for an opaque public error around a private one, or for
//! a variant that passes another error through unchanged. On the enum itself it stands for every
//! variant without a display attribute. The field may borrow (`Parse(#[from] ParseError<'a>)`),
//! which a source may not: its own `source` is what is returned, and that is `'static` already.
//!
//! ```
//! # use faultwise::Error;
//! use std::error::Error as _;
//! use std::num::ParseIntError;
//!
//! #[derive(Error, Debug)]
//! #[error("cannot parse the port")]
//! pub struct PortError(#[from] ParseIntError);
//!
//! #[derive(Error, Debug)]
//! #[error(transparent)]
//! pub struct PublicError(#[from] PortError);
//!
//! #[derive(Error, Debug)]
//! pub enum AppError {
//!     #[error("not found")]
//!     NotFound,
//!     #[error(transparent)]
//!     Port(#[from] PortError),
//!     #[error(transparent)]
//!     Other(#[from] Box<dyn std::error::Error + Send + Sync>),
//! }
//!
//! let port = || PortError::from("none".parse::<u16>().unwrap_err());
//! assert_eq!(PublicError::from(port()).to_string(), "cannot parse the port");
//!
//! // The variant shows the inner error's message and returns the inner error's source.
//! let e = AppError::from(port());
//! assert_eq!(e.to_string(), "cannot parse the port");
//! assert!(e.source().unwrap().is::<ParseIntError>());
//!
//! let other = AppError::from(Box::<dyn std::error::Error + Send + Sync>::from("disk full"));
//! assert_eq!(other.to_string(), "disk full");
//! ```
//!
//! # Messages from doc comments: `#[error(doc)]`
//!
//! A message that the doc comment already says need not be written twice. With `#[error(doc)]`
//! on a struct or a variant, its doc comment is its message; on the enum, every variant without
//! an `#[error(...)]` of its own takes its message from its own doc comment. The message is the
//! first paragraph: its lines up to the first blank one, each trimmed, joined with one space.
//! `///` lines, `/** */` blocks and `#[doc = "..."]` attributes all count; the paragraphs after
//! the first stay documentation.
//!
//! The paragraph is a format string in which the placeholders that name fields (`{path}`, `{0}`,
//! `{code:#x}`, `{name:?}`) format them, as in `#[error("...")]`, with the same bounds for
//! generic fields. Every other brace is text: `` `{}` ``, `{other}` or `{{` show as written,
//! as rustdoc shows them.
//!
//! ```
//! # use faultwise::Error;
//! /// cannot parse {line:?} at column {column}
//! ///
//! /// The column counts characters from 1.
//! #[derive(Error, Debug)]
//! #[error(doc)]
//! pub struct ParseError {
//!     line: String,
//!     column: usize,
//! }
//!
//! #[derive(Error, Debug)]
//! #[error(doc)]
//! pub enum StoreError {
//!     /// key {0} is not in the store
//!     Missing(String),
//!     /// the store expects a `{}`-delimited map,
//!     /// found {found} bytes of something else
//!     Malformed { found: usize },
//!     // A variant's own attribute wins over the enum's `doc`.
//!     #[error(transparent)]
//!     Io(#[from] std::io::Error),
//! }
//!
//! let e = ParseError { line: "a = ".into(), column: 5 };
//! assert_eq!(e.to_string(), "cannot parse \"a = \" at column 5");
//! assert_eq!(StoreError::Missing("k".into()).to_string(), "key k is not in the store");
//! assert_eq!(
//!     StoreError::Malformed { found: 3 }.to_string(),
//!     "the store expects a `{}`-delimited map, found 3 bytes of something else"
//! );
//! ```
//!
//! A variant that needs a message and has neither a doc comment nor an `#[error(...)]` is an
//! error at the variant. A doc attribute that a macro computes (`#[doc = include_str!(...)]`)
//! cannot be read by the derive, so within the first paragraph it is an error too. Without
//! `#[error(doc)]` doc comments are documentation only.
//!
//! # Messages from code: `#[error(fmt = path)]`
//!
//! Where a format string cannot say it (a loop, a condition), a struct or a variant names a
//! function that writes its message: `Display` calls it with a reference to each field, in
//! declaration order, and then the formatter. A struct `S(u16, String)` takes a
//! `fn(&u16, &String, &mut fmt::Formatter) -> fmt::Result`; the other variants of an enum keep
//! their own messages. The path may be any path to a function, `Self::describe` included.
//!
//! ```
//! # use faultwise::Error;
//! use std::fmt;
//!
//! #[derive(Error, Debug)]
//! pub enum ValidationError {
//!     #[error(fmt = Self::list)]
//!     Invalid { fields: Vec<&'static str>, strict: bool },
//!     #[error("empty input")]
//!     Empty,
//! }
//!
//! impl ValidationError {
//!     fn list(fields: &Vec<&'static str>, strict: &bool, f: &mut fmt::Formatter) -> fmt::Result {
//!         let noun = if fields.len() == 1 { "field" } else { "fields" };
//!         write!(f, "{} invalid {noun}: {}", fields.len(), fields.join(", "))?;
//!         if *strict {
//!             f.write_str(" (strict mode)")?;
//!         }
//!         Ok(())
//!     }
//! }
//!
//! let e = ValidationError::Invalid { fields: vec!["id", "name"], strict: true };
//! assert_eq!(e.to_string(), "2 invalid fields: id, name (strict mode)");
//! assert_eq!(ValidationError::Empty.to_string(), "empty input");
//! ```
//!
//! The derive infers no bounds for the function, whose own bounds say what it needs: a generic
//! type states them on its parameters (`struct Wrapper<T: Debug>`), and rustc reports a function
//! of another signature at the path.
//!
//! # Backtraces: `#[backtrace]`
//!
//! A field of type `std::backtrace::Backtrace` is the error's backtrace. A `From` impl generated
//! by `#[from]` fills it with `Backtrace::capture()`, where the `?` converts: it holds frames
//! when the environment asks for them (`RUST_BACKTRACE=1`, or `RUST_LIB_BACKTRACE=1` for
//! backtraces alone), and is disabled otherwise, at the cost of a check. `#[backtrace]` marks the
//! backtrace field when its type is spelt otherwise, such as `Option<Backtrace>`, which the
//! conversion fills with `Some`.
//!
//! **On a stable compiler** the backtrace field is an ordinary field: the conversion captures it,
//! and you read it or show it in the display. No `provide` method is written, since the
//! error-request API it would use is unstable.
//!
//! ```
//! # use faultwise::Error;
//! use std::backtrace::{Backtrace, BacktraceStatus};
//!
//! #[derive(Error, Debug)]
//! pub enum LoadError {
//!     #[error("cannot read the settings")]
//!     Read {
//!         #[from]
//!         source: std::io::Error,
//!         backtrace: Backtrace,
//!     },
//!     #[error("settings are not a number")]
//!     Parse {
//!         #[from]
//!         source: std::num::ParseIntError,
//!         #[backtrace]
//!         trace: Option<Backtrace>,
//!     },
//! }
//!
//! fn load() -> Result<u32, LoadError> {
//!     let text = std::fs::read_to_string("/nonexistent/faultwise/settings")?;
//!     Ok(text.trim().parse()?)
//! }
//!
//! let e = load().unwrap_err();
//! let LoadError::Read { backtrace, .. } = &e else { unreachable!() };
//! // Frames from the `?` in `load` down, when run with RUST_BACKTRACE=1.
//! if backtrace.status() == BacktraceStatus::Captured {
//!     eprintln!("error: {e}\n{backtrace}");
//! }
//! ```
//!
//! **On a compiler that accepts the error-request API**, nightly or a stable one run with
//! `RUSTC_BOOTSTRAP=1`, the derive also writes `Error::provide`, so that
//! `std::error::request_ref::<Backtrace>` finds the backtrace of an error seen as
//! `dyn Error`, and with it the `#[location]` field beside it. Your crate needs no feature for
//! the derived code, only `#![feature(error_generic_member_access)]` where it requests one
//! itself. Which compiler it is, the build of `faultwise-derive` finds out by compiling the
//! API's use with it; a nightly that changed the API gets what stable gets rather than a broken
//! build.
//!
//! - A field found by its type beside a source: the source is asked first, so that a backtrace
//!   captured deeper down wins, then the error offers its own.
//! - `#[backtrace]` on the source field forwards the request to the source, so that the error
//!   provides the backtrace that its source captured. On stable it leaves the field the source
//!   and nothing more: the inner backtrace is the source's field, reached through `source()`.
//!
//! A backtrace field's type is checked alike on both: a `#[backtrace]` field of another type is
//! an error at the attribute, so that what builds on stable builds where `provide` is written.
//!
#![cfg_attr(faultwise_provide, doc = "```")]
#![cfg_attr(not(faultwise_provide), doc = "```ignore")]
//! #![feature(error_generic_member_access)]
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
//! #[derive(Error, Debug)]
//! pub enum RequestError {
//!     #[error("the query of request {id} failed")]
//!     Query {
//!         id: u32,
//!         #[source]
//!         #[backtrace]
//!         query: QueryError,
//!     },
//!     #[error("request timed out")]
//!     Timeout {
//!         #[backtrace]
//!         trace: Option<Backtrace>,
//!     },
//! }
//!
//! use std::error::request_ref;
//! let e = RequestError::Query { id: 7, query: QueryError::from(std::fmt::Error) };
//! assert!(request_ref::<Backtrace>(&e).is_some());
//! let e = RequestError::Timeout { trace: Some(Backtrace::capture()) };
//! assert!(request_ref::<Backtrace>(&e).is_some());
//! assert!(request_ref::<Backtrace>(&RequestError::Timeout { trace: None }).is_none());
//! ```
//!
//! This example requests backtraces, so it runs as a test only where the compiler accepts the
//! feature.
//!
//! # Where an error was converted: `#[location]`
//!
//! A field marked `#[location]`, of type `&'static core::panic::Location<'static>`, holds a place
//! in your source code. The `From` impl that `#[from]` generates is then `#[track_caller]` and
//! fills the field with `Location::caller()`. `?` calls that conversion through code that passes
//! its own caller on, so the field holds the `?` in your function; `.into()` and `From::from`
//! record where they are written. It costs nothing to capture and works on stable Rust. Passed as
//! a function, as in `.map_err(LoadError::from)`, the conversion is called by the standard
//! library, and the location is inside it: use `?`, or call the conversion where it should be
//! recorded. Mind clippy there: its `redundant_closure` lint, on by default and applied by
//! `cargo clippy --fix`, turns `.map_err(|e| LoadError::from(e))` into
//! `.map_err(LoadError::from)`; keep such a closure with `#[allow(clippy::redundant_closure)]`.
//!
//! ```
//! # use faultwise::Error;
//! use std::panic::Location;
//!
//! #[derive(Error, Debug)]
//! pub enum LoadError {
//!     #[error("cannot read the settings (converted at {location})")]
//!     Read {
//!         #[from]
//!         source: std::io::Error,
//!         #[location]
//!         location: &'static Location<'static>,
//!     },
//!     #[error("timed out")]
//!     Timeout(#[location] &'static Location<'static>),
//! }
//!
//! fn load() -> Result<String, LoadError> {
//!     Ok(std::fs::read_to_string("/nonexistent/faultwise/settings")?)
//! }
//!
//! let e = load().unwrap_err();
//! let LoadError::Read { location, .. } = &e else { unreachable!() };
//! assert_eq!(location.file(), file!());
//! assert!(e.to_string().contains(file!()));
//!
//! // Built by hand, an error takes its location by hand.
//! #[track_caller]
//! fn timeout() -> LoadError {
//!     LoadError::Timeout(Location::caller())
//! }
//! ```
//!
//! The derive knows the field by the spelling of its type: a shared `'static` reference to a path
//! whose last segment is `Location<'static>`, such as `&'static Location<'static>` after a `use`,
//! `&'static std::panic::Location<'static>` or `&'static core::panic::Location<'static>`. Any other
//! type, a type alias of that one included, is an error at the type; a path that names another
//! `Location` is rejected by the compiler at the attribute. The field stands beside the `#[from]`
//! field and a backtrace field but is neither of them, nor the source, and a transparent struct or
//! variant cannot have one. Without `#[from]` it is an ordinary field that you fill, as above.
//!
//! Where the type also has a backtrace, and so a `provide` method (where the compiler has the
//! request API, as above), the location is provided too, as `core::panic::Location<'static>`.
//! Each error offers its own before it asks its source, so that a reporter that requests one
//! from every error of a source chain finds where each of them was converted. A location alone
//! adds no `provide` method: read the field instead.
//!
//! # Generic types: the bounds the derive adds
//!
//! The impls of a generic type carry the bounds that their bodies need, each on the impl that
//! needs it, so that the type is an error for every parameter that can make it one:
//!
//! - a field that the format string names, `{field}` or `{0:?}`, gets the formatting trait of
//!   each placeholder (`Display`, `Debug`, `LowerHex`, ...) on the `Display` impl;
//! - the source field gets `std::error::Error + 'static` on the `Error` impl (an `Option`
//!   source, its inner type);
//! - the field of a transparent type or variant gets `Display` on the `Display` impl and
//!   `std::error::Error` on the `Error` impl, without `'static`, as its own `source` is returned;
//! - the `Error` impl of a type with type parameters also gets `Self: Debug + Display`, the
//!   supertraits of `Error`, which the compiler cannot see met otherwise.
//!
//! Only field types that mention a type parameter get a bound. None is added for fields used
//! only in the arguments after the format string, for the `#[from]` conversion, nor for fields
//! that play no part; write the bounds such uses need on the type, whose own where clause every
//! impl keeps. A source that names the type itself, as a `Box<Chain<T>>` in `Chain<T>` does, gets
//! `'static` alone: the impl being written is what makes it an error.
//!
//! ```
//! use faultwise::Error;
//! use std::fmt::Display;
//!
//! // impl<C, D, S, N> Display for Attempt<C, D, S, N> where C: Display, D: Debug
//! // impl<C, D, S, N> Error for Attempt<C, D, S, N>
//! //     where S: Error + 'static, Self: Debug + Display
//! #[derive(Error, Debug)]
//! #[error("{context} failed with {detail:?}")]
//! pub struct Attempt<C, D, S, N> {
//!     context: C,
//!     detail: D,
//!     #[source]
//!     source: S,
//!     notes: N, // no bound: neither displayed nor the source
//! }
//!
//! // The argument `.items[0]` is an expression: `T: Display` is written on the type.
//! #[derive(Error, Debug)]
//! #[error("first of the batch: {}", .items[0])]
//! pub struct Batch<T: Display> {
//!     items: Vec<T>,
//! }
//!
//! let e = Attempt { context: "upload", detail: [4, 2], source: std::fmt::Error, notes: () };
//! assert_eq!(e.to_string(), "upload failed with [4, 2]");
//! assert!(std::error::Error::source(&e).unwrap().is::<std::fmt::Error>());
//! assert_eq!(Batch { items: vec![7] }.to_string(), "first of the batch: 7");
//! ```
//!
//! A type whose parameters miss a bound is then simply not an error: `Attempt<&str, u8,
//! String, ()>` displays, but has no `Error` impl, as `String` is no error.
//!
//! # Printing an error with its causes: `Report`
//!
//! [`Report`] prints an error with the chain of sources behind it, the loop over
//! `Error::source` that every program otherwise writes. `?` converts any error into a report, so
//! `fn main() -> Result<(), Report>` prints the error that reaches it, with its causes, and exits
//! with a failure status. [`ReportRef`] prints an error that the program keeps, and [`Chain`]
//! walks the chain itself.
//!
//! ```
//! use faultwise::{Error, Report, ReportRef};
//! use std::num::ParseIntError;
//!
//! #[derive(Error, Debug)]
//! #[error("cannot start the server")]
//! pub struct StartError(#[from] PortError);
//!
//! #[derive(Error, Debug)]
//! #[error("invalid port {text:?}")]
//! pub struct PortError {
//!     text: String,
//!     source: ParseIntError,
//! }
//!
//! fn start(port: &str) -> Result<u16, StartError> {
//!     let text = port.into();
//!     Ok(port.parse().map_err(|source| PortError { text, source })?)
//! }
//!
//! fn main() -> Result<(), Report> {
//!     let error = start("eighty").unwrap_err();
//!     let report = ReportRef::new(&error);
//!     assert_eq!(
//!         report.to_string(),
//!         "cannot start the server: invalid port \"eighty\": invalid digit found in string"
//!     );
//!     // `{:?}`, which `main` prints after `Error: `, and `{:#}`:
//!     assert_eq!(
//!         format!("{report:?}"),
//!         "cannot start the server\n\nCaused by:\n    0: invalid port \"eighty\"\n    1: \
//!          invalid digit found in string"
//!     );
//!
//!     // Had this failed, `main` would have printed the report above.
//!     let port = start("8080")?;
//!     assert_eq!(port, 8080);
//!     Ok(())
//! }
//! ```
//!
//! A report shows what the messages say. On a compiler that accepts the unstable error-request
//! API (nightly, or stable with `RUSTC_BOOTSTRAP=1`), it also shows the location that each error
//! provides, such as a `#[location]` field of a type with a backtrace, and the captured backtrace
//! of the deepest error that provides one, with nothing to set in your crate or its build.
//!
//! `Report` is not an error itself: it converts from every error, and could not also convert
//! from itself. [`Report::into_boxed`] gives the error back, where a caller needs one.
//!
//! # Another name for the crate: `#[faultwise(crate = path)]`
//!
//! The generated code imports its helpers from the crate named `faultwise`. Where your crate
//! has it under another name, a renamed dependency (`fw = { package = "faultwise", ... }`) or a
//! crate that re-exports it, give the path on the type; every import then starts there:
//!
//! ```
//! # extern crate faultwise as fw;
//! #[derive(fw::Error, Debug)]
//! #[faultwise(crate = fw)]
//! #[error("cannot open {0}")]
//! pub struct OpenError(String, #[source] std::io::Error);
//! ```
//!
//! The path names the `faultwise` crate itself or a module that re-exports all of it: a facade
//! crate writes `pub mod errors { pub use faultwise::*; }`, and its users
//! `#[faultwise(crate = ::facade::errors)]` or its own macros
//! `#[faultwise(crate = $crate::errors)]`. The attribute stands on the struct or enum, once;
//! the path is written as a path, not in a string, so that it resolves where you wrote it.
//!
//! # `#![no_std]`
//!
//! The crate is `no_std`; its default feature `std` adds the display of `Path` and `PathBuf`
//! fields and turns on `alloc`, which adds [`Report`]. A `#![no_std]` crate turns `std` off, and
//! turns on `alloc` for `Report` (the crate then needs an allocator); sources behind `Box` and
//! `Rc` need no feature:
//!
//! ```toml
//! [dependencies]
//! faultwise = { path = "../faultwise/faultwise", default-features = false }
//! ```
//!
//! Nothing else: the derive names the error traits `::core::error::Error` and
//! `::core::error::Request` in every crate, std's traits under their core names, so std crates
//! get the same impls and the same compiler messages as ever. The feature `core-error`, which
//! once chose these names, is accepted and changes nothing. Backtrace fields still need std:
//! `std::backtrace::Backtrace` has no core counterpart, so a `#![no_std]` crate with one needs
//! `extern crate std;`.

#![no_std]

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(feature = "std")]
extern crate std;

pub use faultwise_derive::Error;

mod report;
#[cfg(feature = "alloc")]
pub use report::Report;
pub use report::{Chain, ReportRef};

/// Support for the code that `#[derive(Error)]` generates; not a public API. The generated code
/// imports these traits as `use faultwise::__private::Trait as _;` (or from the path of
/// `#[faultwise(crate = path)]`) and calls their methods on fields, so every impl here exists to
/// make one of those calls resolve.
///
/// Sources are viewed through `Source`, which no method of the field's type can shadow (see
/// there). A plain `{name}` placeholder calls `(&binding).as_display()` on the binding that
/// refers to the field: method lookup tries the receiver's own type first, where only our impl
/// for references fits; an inherent method of the field's type with the same name takes `&Field`
/// at most, which lookup tries only after, so it never takes our place.
///
/// `AsDynError` and `AsDisplay` are implemented for every field and bound their methods instead:
/// method lookup then always finds them, so a field of the wrong type fails on that bound, which
/// the compiler reports with the bound's own message at the user's tokens. Were the impls
/// bounded, it would report a method that exists with unsatisfied bounds, and list ours.
#[doc(hidden)]
pub mod __private {
    use core::error::Error;
    use core::fmt::Display;
    use core::ops::Deref;
    use core::panic::{RefUnwindSafe, UnwindSafe};

    // Only the markers below choose an impl, so that no impl elsewhere can make the choice for
    // a field's type ambiguous.
    mod sealed {
        pub trait Via {}
    }

    /// A reference to a source field, which the generated code views as `&dyn Error` by
    /// `(&&&&Source(&field)).as_dyn_error()`. The ways to view a field are impls of `AsDynError`
    /// for `Source` behind fewer references each: method lookup strips one reference at a time
    /// and takes the first impl whose bounds hold, so it falls through to the deref target only
    /// where the field is no error itself, as method calls do. In that order: a shared reference
    /// to an error gives the error it refers to, so that the source downcasts to its own type;
    /// an error or an error trait object is its own source, even when it also derefs to an
    /// error; a type that is no error but derefs to one (a `Box`, `Rc` or `&mut` of an error,
    /// `anyhow::Error`) gives its target. `Source` derefs to nothing, so lookup never reaches a
    /// method of the field's own type.
    pub struct Source<'r, T: ?Sized>(pub &'r T);

    /// Views a source field as `&dyn Error`, for `Error::source`; see `Source`. The result
    /// borrows the field for `'r`, not the references to `Source` that the call takes.
    pub trait AsDynError<'r, 'a> {
        /// The error that the field gives.
        type Error: ?Sized;

        fn as_dyn_error<Via: sealed::Via>(&self) -> &'r <Self::Error as ErrorSource<'a, Via>>::Dyn
        where
            Self::Error: ErrorSource<'a, Via>;
    }

    impl<'r, 's, 'a, U: ?Sized + IsError<'a>> AsDynError<'r, 'a> for &&&Source<'r, &'s U> {
        type Error = U;

        #[inline]
        fn as_dyn_error<Via: sealed::Via>(&self) -> &'r <U as ErrorSource<'a, Via>>::Dyn
        where
            U: ErrorSource<'a, Via>,
        {
            (*self.0).error_source()
        }
    }

    impl<'r, 'a, T: ?Sized + IsError<'a>> AsDynError<'r, 'a> for &&Source<'r, T> {
        type Error = T;

        #[inline]
        fn as_dyn_error<Via: sealed::Via>(&self) -> &'r <T as ErrorSource<'a, Via>>::Dyn
        where
            T: ErrorSource<'a, Via>,
        {
            self.0.error_source()
        }
    }

    impl<'r, 'a, T: ?Sized + Deref> AsDynError<'r, 'a> for &Source<'r, T>
    where
        T::Target: IsError<'a>,
    {
        type Error = T::Target;

        #[inline]
        fn as_dyn_error<Via: sealed::Via>(&self) -> &'r <T::Target as ErrorSource<'a, Via>>::Dyn
        where
            T::Target: ErrorSource<'a, Via>,
        {
            T::deref(self.0).error_source()
        }
    }

    // What lookup finds when no way fits: an impl for every field, whose method bound then
    // fails, so that the compiler reports the bound's own message at the user's tokens. Had
    // lookup found no method, it would list the bounds of the ways instead. The bound's trait
    // also gives the method's result type, so that the report points at nothing in this crate.
    impl<'r, 'a, T: ?Sized> AsDynError<'r, 'a> for Source<'r, T> {
        type Error = T;

        #[inline]
        fn as_dyn_error<Via: sealed::Via>(&self) -> &'r <T as ErrorSource<'a, Via>>::Dyn
        where
            T: ErrorSource<'a, Via>,
        {
            self.0.error_source()
        }
    }

    /// An error as `dyn Error`: a sized error coerces; an error trait object (`dyn Error + Send
    /// + Sync` and the like) is upcast, dropping its auto traits.
    pub trait IsError<'a> {
        fn as_error(&self) -> &(dyn Error + 'a);
    }

    impl<'a, T: Error + 'a> IsError<'a> for T {
        #[inline]
        fn as_error(&self) -> &(dyn Error + 'a) {
            self
        }
    }

    // Every set of the auto traits that a trait object may carry, as `dyn Error + $traits`.
    macro_rules! error_objects {
        ([$($traits:tt)*]) => {
            impl<'a> IsError<'a> for dyn Error $($traits)* + 'a {
                #[inline]
                fn as_error(&self) -> &(dyn Error + 'a) {
                    self
                }
            }
        };
        ([$($traits:tt)*] $next:ident $($rest:ident)*) => {
            error_objects!([$($traits)*] $($rest)*);
            error_objects!([$($traits)* + $next] $($rest)*);
        };
    }

    error_objects!([] Send Sync Unpin UnwindSafe RefUnwindSafe);

    /// The error that a source field gives, as the compiler reports a field that gives none. It
    /// has a second way that no type takes: with one way alone the compiler would report the
    /// unmet bound of that way's impl (`String: Error`) rather than this trait's message.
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
    pub enum ByError {}

    #[diagnostic::do_not_recommend]
    impl<'a, T: ?Sized + IsError<'a>> ErrorSource<'a, ByError> for T {
        type Dyn = dyn Error + 'a;

        #[inline]
        fn error_source(&self) -> &(dyn Error + 'a) {
            self.as_error()
        }
    }

    #[diagnostic::do_not_recommend]
    impl<'a, T: ?Sized + Unimplemented> ErrorSource<'a, ByNothing> for T {
        type Dyn = dyn Error + 'a;

        fn error_source(&self) -> &(dyn Error + 'a) {
            unreachable!()
        }
    }

    /// Implemented by no type, for the ways that no type takes.
    pub trait Unimplemented {}

    /// Marks a way that no type takes.
    pub enum ByNothing {}

    /// Makes a field shown by a plain `{name}` placeholder displayable. Implemented for
    /// `&'a Field`, the binding that refers to the field.
    ///
    /// For a displayable field the target is the binding itself, so `{name:?}` or `{name:x}`
    /// in the same format string still find the field's other formatting impls. Paths have no
    /// `Display`; they show their `display()` form, also behind the standard pointers.
    pub trait AsDisplay<'a> {
        type Field: ?Sized + 'a;

        fn as_display<Via: sealed::Via>(&self) -> <Self::Field as Displayed<'a, Via>>::Target
        where
            Self::Field: Displayed<'a, Via>;
    }

    impl<'a, T: ?Sized> AsDisplay<'a> for &'a T {
        type Field = T;

        #[inline]
        fn as_display<Via: sealed::Via>(&self) -> <T as Displayed<'a, Via>>::Target
        where
            T: Displayed<'a, Via>,
        {
            (*self).displayed()
        }
    }

    /// The ways a field is shown; exactly one fits any type, so the compiler infers `Via`. A
    /// type with a `Display` of its own is shown by it, whatever it derefs to.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` doesn't implement `std::fmt::Display`",
        label = "`{Self}` cannot be formatted with the default formatter",
        note = "in format strings you may be able to use `{{:?}}` (or {{:#?}} for pretty-print) instead"
    )]
    // rustc adds the notes of a second attribute to the first's.
    #[cfg_attr(
        not(feature = "std"),
        diagnostic::on_unimplemented(
            note = "with the `std` feature of faultwise, a `Path` or `PathBuf` shows as its `display()`"
        )
    )]
    pub trait Displayed<'a, Via: sealed::Via> {
        type Target: Display;

        fn displayed(&'a self) -> Self::Target;
    }

    /// Marks how a type is shown; see `Displayed`.
    pub enum ByDisplay {}

    impl sealed::Via for ByError {}
    impl sealed::Via for ByNothing {}
    impl sealed::Via for ByDisplay {}

    #[diagnostic::do_not_recommend]
    impl<'a, T: Display + ?Sized + 'a> Displayed<'a, ByDisplay> for T {
        type Target = &'a T;

        #[inline]
        fn displayed(&'a self) -> &'a T {
            self
        }
    }

    /// Without std there are no paths, but `Displayed` keeps a second way for any type: with
    /// one alone the compiler takes it whatever the type, and then reports a field that is not
    /// `Display` twice, once as a missing impl of this trait.
    #[cfg(not(feature = "std"))]
    mod unshown {
        use super::{ByNothing, Displayed, Unimplemented};
        use core::convert::Infallible;

        #[diagnostic::do_not_recommend]
        impl<'a, T: ?Sized + Unimplemented> Displayed<'a, ByNothing> for T {
            type Target = Infallible;

            fn displayed(&'a self) -> Infallible {
                unreachable!()
            }
        }
    }

    /// Paths, which only std has.
    #[cfg(feature = "std")]
    mod paths {
        use super::{sealed, Displayed};
        use std::borrow::{Cow, ToOwned};
        use std::boxed::Box;
        use std::path::{Display, Path, PathBuf};
        use std::rc::Rc;
        use std::sync::Arc;

        /// Marks how a type is shown; see `Displayed`.
        pub enum ByPath {}

        impl sealed::Via for ByPath {}

        /// A path, or a standard pointer to one: none of them is `Display`.
        pub trait PathLike {
            fn path(&self) -> &Path;
        }

        impl PathLike for Path {
            #[inline]
            fn path(&self) -> &Path {
                self
            }
        }

        impl PathLike for PathBuf {
            #[inline]
            fn path(&self) -> &Path {
                self
            }
        }

        macro_rules! path_pointers {
            ($($pointer:ty),*) => {$(
                impl<P: ?Sized + PathLike> PathLike for $pointer {
                    #[inline]
                    fn path(&self) -> &Path {
                        (**self).path()
                    }
                }
            )*};
        }

        path_pointers!(&P, &mut P, Box<P>, Rc<P>, Arc<P>);

        impl<P: ?Sized + PathLike + ToOwned> PathLike for Cow<'_, P> {
            #[inline]
            fn path(&self) -> &Path {
                (**self).path()
            }
        }

        #[diagnostic::do_not_recommend]
        impl<'a, T: ?Sized + PathLike> Displayed<'a, ByPath> for T {
            type Target = Display<'a>;

            #[inline]
            fn displayed(&'a self) -> Display<'a> {
                self.path().display()
            }
        }
    }
}
