// Where errors were converted: `#[location]` fields that the derived `From` fills with its
// caller's location, in structs, variants and generic types. Included by every edition program,
// like errors.rs, so that the conversions record the same places in each.

use faultwise::Error;
use std::num::ParseIntError;
use std::panic::Location;
use std::str::Utf8Error;

#[derive(Error, Debug)]
#[error("bad number at {location}")]
pub struct ParseError {
    #[from]
    source: ParseIntError,
    #[location]
    location: &'static Location<'static>,
}

#[derive(Error, Debug)]
#[error("not UTF-8")]
pub struct EncodingError(#[from] Utf8Error, #[location] &'static std::panic::Location<'static>);

#[derive(Error, Debug)]
pub enum LoadError {
    #[error("parse")]
    Parse {
        #[from]
        source: ParseError,
        #[location]
        at: &'static core::panic::Location<'static>,
    },
    #[error("encoding")]
    Encoding(#[from] EncodingError, #[location] &'static Location<'static>),
    // Filled by whoever builds it.
    #[error("timed out at {at}")]
    Timeout {
        #[location]
        at: &'static Location<'static>,
    },
}

#[derive(Error, Debug)]
#[error("while {doing}")]
pub struct Context<E: std::error::Error + 'static> {
    doing: &'static str,
    #[source]
    inner: E,
    #[location]
    location: &'static Location<'static>,
}

#[derive(Error, Debug)]
pub enum Retry<E: std::error::Error + 'static> {
    #[error("gave up")]
    GaveUp(#[from] E, #[location] &'static Location<'static>),
}

fn number(text: &str) -> Result<u32, ParseError> {
    Ok(text.parse::<u32>()?)
}
const NUMBER_LINE: u32 = line!() - 2;

fn load(text: &[u8]) -> Result<u32, LoadError> {
    let text = std::str::from_utf8(text).map_err(EncodingError::from)?;
    Ok(number(text)?)
}
const LOAD_LINES: [u32; 2] = [line!() - 3, line!() - 2];

fn retry(text: &str) -> Result<u32, Retry<ParseIntError>> {
    Ok(text.parse::<u32>()?)
}
const RETRY_LINE: u32 = line!() - 2;

#[track_caller]
fn timeout() -> LoadError {
    LoadError::Timeout {
        at: Location::caller(),
    }
}

fn bad_number() -> ParseIntError {
    "x".parse::<u32>().unwrap_err()
}

fn bad_text() -> Utf8Error {
    let bytes = vec![0xff];
    std::str::from_utf8(&bytes).unwrap_err()
}

fn is_at(location: &Location<'_>, line: u32) -> bool {
    location.file() == file!() && location.line() == line
}

pub fn check() {
    // `?` in a user's function.
    let e = number("x").unwrap_err();
    assert!(is_at(e.location, NUMBER_LINE));
    let shown = format!("bad number at {}:{}:", file!(), NUMBER_LINE);
    assert!(e.to_string().starts_with(&shown));

    // `.into()` and `From::from` where they are written.
    let (e, line): (ParseError, u32) = (bad_number().into(), line!());
    assert!(is_at(e.location, line));
    let (e, line) = (EncodingError::from(bad_text()), line!());
    assert!(is_at(e.1, line));

    // Enum variants, each converted by its own `?`, the inner error keeping its own place.
    match load(b"x").unwrap_err() {
        LoadError::Parse { source, at } => {
            assert!(is_at(at, LOAD_LINES[1]));
            assert!(is_at(source.location, NUMBER_LINE));
        }
        other => panic!("not Parse: {:?}", other),
    }
    match load(b"\xff").unwrap_err() {
        // Passed as a function, the conversion is called by the standard library, whose place
        // is recorded; the `?` after it records ours.
        LoadError::Encoding(inner, at) => {
            assert!(is_at(at, LOAD_LINES[0]));
            assert!(inner.1.file() != file!());
        }
        other => panic!("not Encoding: {:?}", other),
    }
    let (e, line) = (timeout(), line!());
    let shown = format!("timed out at {}:{}:", file!(), line);
    assert!(e.to_string().starts_with(&shown));

    // Generic types, filled by `From` and by hand.
    let (e, line) = (Retry::from(bad_number()), line!());
    match e {
        Retry::GaveUp(_, at) => assert!(is_at(at, line)),
    }
    match retry("x").unwrap_err() {
        Retry::GaveUp(_, at) => assert!(is_at(at, RETRY_LINE)),
    }
    let (location, line) = (Location::caller(), line!());
    let e = Context {
        doing: "loading",
        inner: bad_number(),
        location,
    };
    assert!(is_at(e.location, line));
    assert_eq!(e.to_string(), "while loading");
    assert!(e.inner.to_string().starts_with("invalid digit"));
}
