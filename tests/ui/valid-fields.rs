use faultwise::Error;
use std::backtrace::Backtrace;
use std::io;

#[derive(Error, Debug)]
#[error("x")]
pub struct TwoFroms {
    #[from]
    a: io::Error,
    #[from]
    b: std::fmt::Error,
}

#[derive(Error, Debug)]
#[error("x")]
pub struct TwoSources(#[source] io::Error, #[source] io::Error);

#[derive(Error, Debug)]
pub enum TwoBacktraces {
    #[error("x")]
    A(#[backtrace] Backtrace, #[backtrace] Backtrace),
}

#[derive(Error, Debug)]
#[error("x")]
pub struct FromNotSource {
    #[from]
    a: io::Error,
    #[source]
    b: io::Error,
}

#[derive(Error, Debug)]
#[error("x")]
pub struct FromWithOthers {
    #[from]
    source: io::Error,
    backtrace: Backtrace,
    extra: u8,
}

// The from field is its own backtrace field, so the second field is one too many.
#[derive(Error, Debug)]
#[error("x")]
pub struct FromIsBacktrace {
    #[from]
    #[backtrace]
    source: io::Error,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
pub enum VariantFromWithOthers {
    #[error("x")]
    A(#[from] io::Error, u8),
}
