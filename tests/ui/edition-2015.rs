// edition: 2015
// In a 2015 crate a `::core` path on the user's tokens would start at the crate root (here a
// decoy module): each derive error must still read as its own message, at its own place, and the
// stubs beside it must keep the uses below compiling.
extern crate faultwise;

use std::error::Error as StdError;

#[allow(dead_code)]
mod core {}

#[derive(faultwise::Error, Debug)]
#[error]
pub struct NoArguments;

#[derive(faultwise::Error, Debug)]
#[error(transparent)]
pub struct TwoFields(::std::io::Error, u8);

#[derive(faultwise::Error, Debug)]
pub enum MissingDisplay {
    #[error("a")]
    A,
    B(#[source] ::std::io::Error),
}

#[derive(faultwise::Error, Debug)]
#[error("x")]
pub struct TwoSources {
    #[source]
    first: ::std::io::Error,
    #[source]
    second: ::std::io::Error,
}

// A type error on the user's tokens reads the same as in later editions.
#[derive(faultwise::Error, Debug)]
#[error("{0}")]
pub struct NotShown(#[source] String);

#[derive(faultwise::Error, Debug)]
#[error(doc)]
pub enum DocWithout {
    /// documented {0}
    Documented(u8),
    Undocumented,
}

fn show(code: &u16, f: &mut ::std::fmt::Formatter) -> ::std::fmt::Result {
    write!(f, "{}", code)
}

#[derive(faultwise::Error, Debug)]
#[error(fmt = show)]
pub struct ShownWrong(String);

#[derive(faultwise::Error)]
#[error("a union")]
pub union NotAnError {
    code: u32,
}

pub fn uses(err: &TwoFields) -> String {
    let dynamic: &dyn StdError = err;
    format!("{} {} {}", dynamic, NoArguments, DocWithout::Undocumented)
}
