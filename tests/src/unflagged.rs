//! Errors derived in a crate that enables no unstable feature: on a compiler that accepts the
//! error-request API their derived `provide` needs none, as `tests/unflagged_provide.rs` checks;
//! on a stable one they build without it.

use faultwise::Error;
use std::backtrace::Backtrace;
use std::panic::Location;

#[derive(Error, Debug)]
#[error("inner")]
pub struct Inner {
    #[from]
    pub source: std::fmt::Error,
    pub backtrace: Backtrace,
    #[location]
    pub location: &'static Location<'static>,
}

#[derive(Error, Debug)]
pub enum Outer {
    #[error("forwarded")]
    Forwarded(
        #[source]
        #[backtrace]
        Inner,
    ),
    #[error("own")]
    Own(#[backtrace] Option<Backtrace>),
}
