//! Derived errors in a `#![no_std]` crate, with the runtime only without its default `std`
//! feature: the generated code names nothing of std, so this builds only if that holds, and the
//! runtime without `std` is no_std too.
#![no_std]

extern crate alloc;

use alloc::boxed::Box;
use alloc::string::String;
use core::num::ParseIntError;
use core::panic::Location;
use core::str::Utf8Error;
use faultwise::{Error, Report, ReportRef};

#[derive(Error, Debug)]
#[error("key {key:?}: {cause}")]
pub struct FieldError {
    pub key: &'static str,
    #[source]
    pub cause: ParseIntError,
}

#[derive(Error, Debug)]
#[error("not UTF-8")]
pub struct EncodingError(#[from] pub Utf8Error);

#[derive(Error, Debug)]
pub enum ConfigError {
    #[error("line {line}")]
    Field { line: u32, source: FieldError },
    #[error(transparent)]
    Encoding(#[from] EncodingError),
    #[error("no value for {0}")]
    Missing(&'static str),
    #[error("rejected")]
    Rejected(#[source] Box<dyn core::error::Error + Send + Sync>),
    #[error("cancelled")]
    Cancelled { source: Option<FieldError> },
}

/// Generic fields take their bounds through core as well.
#[derive(Error, Debug)]
#[error("{context}: {inner}")]
pub struct Context<E> {
    pub context: &'static str,
    #[source]
    pub inner: E,
}

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Opaque<E>(#[from] E);

/// Parses `key=value` from bytes, with `?` going through the derived `From` impls.
pub fn parse(line: u32, bytes: &[u8]) -> Result<(&str, u32), ConfigError> {
    let text = core::str::from_utf8(bytes).map_err(EncodingError::from)?;
    let (key, value) = text.split_once('=').ok_or(ConfigError::Missing("="))?;
    let value = value.parse().map_err(|cause| ConfigError::Field {
        line,
        source: FieldError {
            key: "value",
            cause,
        },
    })?;
    Ok((key, value))
}

/// A value that failed to parse, and where it was converted: `core::panic::Location` is core's.
#[derive(Error, Debug)]
#[error("bad value at {location}")]
pub struct ValueError {
    #[from]
    pub source: ParseIntError,
    #[location]
    pub location: &'static Location<'static>,
}

/// Parses a value, converting the error with `?`.
pub fn value(text: &str) -> Result<u32, ValueError> {
    Ok(text.parse()?)
}

/// The value of a setting; any failure becomes a report, which needs only an allocator.
pub fn setting(line: u32, bytes: &[u8]) -> Result<u32, Report> {
    Ok(parse(line, bytes)?.1)
}

/// The multi-line report of an error that the caller keeps, formatted here, without std.
pub fn describe(error: &ConfigError) -> String {
    alloc::format!("{:#}", ReportRef::new(error))
}
