// Without provide, a backtrace field must be a backtrace all the same, so that what builds on a
// stable compiler builds where provide is written: any other type is reported at the field's
// attribute, not at the derive.

use faultwise::Error;

#[derive(Error, Debug)]
#[error("code {code}")]
pub struct Coded {
    #[backtrace]
    code: u32,
}

#[derive(Error, Debug)]
pub enum Variants {
    #[error("optional")]
    Optional(#[backtrace] Option<u32>),
    #[error("beside a source")]
    Sourced {
        #[source]
        inner: std::io::Error,
        #[backtrace]
        trace: String,
    },
}

// Beside a from field, the derived From fills it with a captured backtrace.
#[derive(Error, Debug)]
#[error("converted")]
pub struct Converted {
    #[from]
    inner: std::fmt::Error,
    #[backtrace]
    code: u32,
}
