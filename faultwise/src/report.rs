//! Printing an error with its sources: `Report` owns the error, `ReportRef` borrows it, and
//! `Chain` walks the sources that both print.
//!
//! The runtime is built in every user's build, and most never print a report: every function
//! here is generic or `#[inline]`, so that it is compiled to code only in the crates that call it.

#[cfg(feature = "alloc")]
use alloc::boxed::Box;
use core::error::Error;
use core::fmt::{self, Debug, Display, Formatter, Write};
use core::iter::FusedIterator;
// `core::error::request_ref` where the compiler offers it, as the derive's build found, and the
// code that only such a compiler uses; on other compilers a report asks for nothing, compiles
// nothing of the backtrace, and shows what the messages say.
#[cfg(feature = "std")]
use faultwise_derive::__if_request as if_request;
use faultwise_derive::__request_ref as request_ref;

/// An error and its sources, ready to print: what `main` returns, and what `?` converts any
/// error into.
///
/// ```
/// use faultwise::{Error, Report};
///
/// #[derive(Error, Debug)]
/// #[error("invalid port {0:?}")]
/// struct PortError(String, #[source] std::num::ParseIntError);
///
/// fn port(text: &str) -> Result<u16, PortError> {
///     text.parse().map_err(|e| PortError(text.into(), e))
/// }
///
/// fn run() -> Result<(), Report> {
///     port("eighty")?;
///     Ok(())
/// }
///
/// let report = run().unwrap_err();
/// assert_eq!(report.to_string(), "invalid port \"eighty\": invalid digit found in string");
/// assert_eq!(
///     format!("{report:?}"),
///     "invalid port \"eighty\"\n\nCaused by:\n    invalid digit found in string"
/// );
/// ```
///
/// With `fn main() -> Result<(), Report>`, an error that reaches `main` is printed in the
/// multi-line form after `Error: `, and the program exits with a failure status:
///
/// ```text
/// Error: invalid port "eighty"
///
/// Caused by:
///     invalid digit found in string
/// ```
///
/// # Forms
///
/// - `{}` shows the error and its sources on one line, separated by `: `.
/// - `{:?}` (what `main` prints) and `{:#}` show the error's message, then, if it has sources,
///   an empty line, `Caused by:` and each source on its own line, indented by four spaces and
///   numbered from `0: ` when there are two or more. Further lines of a message are indented as
///   its first.
///
/// A message that is empty, or only line breaks, is left out with its separator or its line,
/// and a message's last line break is dropped, so that the layout holds whatever the messages.
/// The causes are numbered by the sources there are, each message being formatted once, as it
/// is written: of two sources of which one is empty, the other shows as `0: `.
///
/// On a compiler that accepts the unstable error-request API (nightly, or stable with
/// `RUSTC_BOOTSTRAP=1`), the multi-line form also shows the `core::panic::Location` that each
/// error provides (such as a `#[location]` field of a derived error with a backtrace) on a line
/// `at file:line:column` below its message, and, after the causes, the captured
/// `std::backtrace::Backtrace` that the deepest error of the chain provides, under
/// `Stack backtrace:`. Nothing is to be set for it, in your crate or in its build: the build of
/// `faultwise-derive` asks the compiler, as it does for the derive. Elsewhere a report shows
/// what the messages say.
///
/// # Not an error itself
///
/// `Report` does not implement `Error`: it converts from every error, and a type that was an
/// error would convert from itself twice. Where a caller needs an error, take the error back
/// out: as a box, which `?` does in a function that returns `Box<dyn Error + Send + Sync>`, or
/// in a transparent error of your own:
///
/// ```
/// use faultwise::{Error, Report};
/// use std::error::Error as _;
///
/// #[derive(Error, Debug)]
/// #[error(transparent)]
/// pub struct Failed(Box<dyn std::error::Error + Send + Sync>);
///
/// let report = Report::new(std::fmt::Error);
/// let failed = Failed(report.into_boxed());
/// assert_eq!(failed.to_string(), "an error occurred when formatting an argument");
/// assert!(failed.source().is_none());
/// ```
///
/// Built with the `alloc` feature (on by default, through `std`).
#[cfg(feature = "alloc")]
pub struct Report {
    error: Box<dyn Error + Send + Sync + 'static>,
}

#[cfg(feature = "alloc")]
impl Report {
    /// A report of `error`; the same as `Report::from(error)`.
    pub fn new<E: Error + Send + Sync + 'static>(error: E) -> Self {
        Report::from_boxed(Box::new(error))
    }

    /// A report of a boxed error. `From` cannot take one: `Box<dyn Error>` may become an error
    /// itself in a later Rust, which the blanket conversion would then cover too.
    #[inline]
    pub fn from_boxed(error: Box<dyn Error + Send + Sync + 'static>) -> Self {
        Report { error }
    }

    /// The error that the report was made of.
    #[inline]
    pub fn error(&self) -> &(dyn Error + Send + Sync + 'static) {
        &*self.error
    }

    /// The error, if it is an `E`. Only the error itself is tried, not its sources; for those,
    /// `report.chain().find_map(|e| e.downcast_ref::<E>())`.
    pub fn downcast_ref<E: Error + 'static>(&self) -> Option<&E> {
        self.error.downcast_ref()
    }

    /// The error, mutably, if it is an `E`.
    pub fn downcast_mut<E: Error + 'static>(&mut self) -> Option<&mut E> {
        self.error.downcast_mut()
    }

    /// The error by value if it is an `E`, or else the report unchanged.
    pub fn downcast<E: Error + 'static>(self) -> Result<E, Self> {
        match self.error.downcast() {
            Ok(error) => Ok(*error),
            Err(error) => Err(Report { error }),
        }
    }

    /// The error, boxed: an error again, for a caller that needs one.
    #[inline]
    pub fn into_boxed(self) -> Box<dyn Error + Send + Sync + 'static> {
        self.error
    }

    /// The error, then each of its sources.
    #[inline]
    pub fn chain(&self) -> Chain<'_> {
        Chain::new(&*self.error)
    }
}

#[cfg(feature = "alloc")]
impl<E: Error + Send + Sync + 'static> From<E> for Report {
    #[cold]
    fn from(error: E) -> Self {
        Report::new(error)
    }
}

#[cfg(feature = "alloc")]
impl From<Report> for Box<dyn Error + Send + Sync + 'static> {
    #[inline]
    fn from(report: Report) -> Self {
        report.error
    }
}

#[cfg(feature = "alloc")]
impl From<Report> for Box<dyn Error + 'static> {
    #[inline]
    fn from(report: Report) -> Self {
        report.error
    }
}

#[cfg(feature = "alloc")]
impl Display for Report {
    #[inline]
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        Display::fmt(&ReportRef::new(&*self.error), f)
    }
}

#[cfg(feature = "alloc")]
impl Debug for Report {
    #[inline]
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        write_lines(&*self.error, f)
    }
}

/// A report of an error that the program keeps: it prints as `Report` does, without taking the
/// error.
///
/// ```
/// use faultwise::ReportRef;
///
/// let error = "x".parse::<u8>().unwrap_err();
/// assert_eq!(ReportRef::new(&error).to_string(), "invalid digit found in string");
/// // `error` is still the program's.
/// assert_eq!(error.kind(), &std::num::IntErrorKind::InvalidDigit);
/// ```
///
/// Needs no allocator.
pub struct ReportRef<'a> {
    error: &'a (dyn Error + 'static),
}

impl<'a> ReportRef<'a> {
    /// A report of `error`.
    #[inline]
    pub fn new(error: &'a (dyn Error + 'static)) -> Self {
        ReportRef { error }
    }

    /// The error, then each of its sources.
    #[inline]
    pub fn chain(&self) -> Chain<'a> {
        Chain::new(self.error)
    }
}

impl Display for ReportRef<'_> {
    #[inline]
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        if f.alternate() {
            return write_lines(self.error, f);
        }
        let mut out = Indented::new(f, None, "");
        for error in Chain::new(self.error) {
            if out.wrote {
                out.pending = Some(&": ");
            }
            write!(out, "{error}")?;
        }
        Ok(())
    }
}

impl Debug for ReportRef<'_> {
    #[inline]
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        write_lines(self.error, f)
    }
}

/// An error, then each of its sources, in order.
///
/// ```
/// use faultwise::{Chain, Error};
/// use std::num::ParseIntError;
///
/// #[derive(Error, Debug)]
/// #[error("invalid port")]
/// struct PortError(#[from] ParseIntError);
///
/// let error = PortError::from("x".parse::<u16>().unwrap_err());
/// let messages: Vec<String> = Chain::new(&error).map(|e| e.to_string()).collect();
/// assert_eq!(messages, ["invalid port", "invalid digit found in string"]);
/// // The first cause of a type:
/// let cause = Chain::new(&error).find_map(|e| e.downcast_ref::<ParseIntError>());
/// assert!(cause.is_some());
/// ```
pub struct Chain<'a> {
    next: Option<&'a (dyn Error + 'static)>,
}

impl<'a> Chain<'a> {
    /// The chain that starts at `error`.
    #[inline]
    pub fn new(error: &'a (dyn Error + 'static)) -> Self {
        Chain { next: Some(error) }
    }
}

impl<'a> Iterator for Chain<'a> {
    type Item = &'a (dyn Error + 'static);

    #[inline]
    fn next(&mut self) -> Option<Self::Item> {
        let error = self.next?;
        self.next = error.source();
        Some(error)
    }
}

impl FusedIterator for Chain<'_> {}

/// The multi-line form: the message, then the causes under `Caused by:`, then the backtrace.
/// Each cause is formatted once, as it is written: a cause that writes no text and has no
/// location leaves nothing behind, and whether causes are numbered is known from the chain alone.
#[inline]
fn write_lines(error: &(dyn Error + 'static), f: &mut Formatter<'_>) -> fmt::Result {
    write!(Indented::new(f, None, ""), "{error}")?;
    if let Some(location) = location(error) {
        f.write_str("\n    at ")?;
        Display::fmt(location, f)?;
    }
    let numbered = error.source().and_then(Error::source).is_some();
    let indent = if numbered { "       " } else { "    " };
    // Typed here: from an untyped literal, the type check of `shown == 0` weighs the `PartialEq`
    // impls of every integer type, a tenth of this crate's type check.
    let mut shown: usize = 0;
    for cause in (Chain {
        next: error.source(),
    }) {
        let lead = CauseLead {
            first: shown == 0,
            number: numbered.then_some(shown),
        };
        let mut out = Indented::new(f, Some(&lead), indent);
        write!(out, "{cause}")?;
        if let Some(location) = location(cause) {
            out.next_line();
            write!(out, "at {location}")?;
        }
        shown += usize::from(out.wrote);
    }
    #[cfg(feature = "std")]
    if_request!(write_backtrace(error, f)?;);
    Ok(())
}

/// What leads to a cause's first text: the heading before the first cause shown, then the
/// cause's line, numbered when the chain has two causes or more.
struct CauseLead {
    first: bool,
    number: Option<usize>,
}

impl Display for CauseLead {
    #[inline]
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        if self.first {
            f.write_str("\n\nCaused by:")?;
        }
        match self.number {
            Some(number) => write!(f, "\n{number:>5}: "),
            None => f.write_str("\n    "),
        }
    }
}

/// The location that `error` provides, such as where a derived error was converted.
#[inline]
fn location<'a>(error: &'a (dyn Error + 'static)) -> Option<&'a core::panic::Location<'static>> {
    request_ref!(core::panic::Location<'static>)(error)
}

#[cfg(feature = "std")]
if_request! {
    /// The captured backtrace that the deepest error of the chain provides, if any.
    #[inline]
    fn write_backtrace(error: &(dyn Error + 'static), f: &mut Formatter<'_>) -> fmt::Result {
        use std::backtrace::{Backtrace, BacktraceStatus};
        let deepest = Chain::new(error)
            .filter_map(request_ref!(Backtrace))
            .filter(|backtrace| backtrace.status() == BacktraceStatus::Captured)
            .last();
        match deepest {
            Some(backtrace) => write!(
                Indented::new(f, Some(&"\n\nStack backtrace:\n"), ""),
                "{backtrace}"
            ),
            None => Ok(()),
        }
    }
}

/// Writes messages into a report: each further line of a message indented, and line breaks
/// held back until text follows them, so that a message that ends in one, or is empty, leaves
/// no empty line, separator or trailing space behind.
struct Indented<'a, 'f> {
    f: &'a mut Formatter<'f>,
    /// Written before the next text: what leads to it, such as a separator.
    pending: Option<&'a dyn Display>,
    /// Written at the start of each further line.
    indent: &'static str,
    /// Line breaks held back.
    breaks: usize,
    /// Whether any text was written.
    wrote: bool,
}

impl<'a, 'f> Indented<'a, 'f> {
    #[inline]
    fn new(
        f: &'a mut Formatter<'f>,
        pending: Option<&'a dyn Display>,
        indent: &'static str,
    ) -> Self {
        Indented {
            f,
            pending,
            indent,
            breaks: 0,
            wrote: false,
        }
    }

    /// Puts the next text on a line of its own, whatever line breaks were held back.
    #[inline]
    fn next_line(&mut self) {
        self.breaks = 1;
    }
}

impl Write for Indented<'_, '_> {
    #[inline]
    fn write_str(&mut self, s: &str) -> fmt::Result {
        for (index, line) in s.split('\n').enumerate() {
            self.breaks += usize::from(index > 0);
            if line.is_empty() {
                continue;
            }
            // Line breaks before a message's first text, or at the end of the one before it,
            // are dropped.
            if let Some(pending) = self.pending.take() {
                write!(self.f, "{pending}")?;
            } else if self.wrote && self.breaks > 0 {
                for _ in 0..self.breaks {
                    self.f.write_char('\n')?;
                }
                self.f.write_str(self.indent)?;
            }
            self.breaks = 0;
            self.f.write_str(line)?;
            self.wrote = true;
        }
        Ok(())
    }
}
