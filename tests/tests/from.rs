//! `#[from]` fields: the generated `From` impls that let `?` convert, `Option` from fields, and
//! enums with several convertible variants.

use faultwise::Error;
use std::error::Error as _;
use std::num::ParseIntError;

#[derive(Error, Debug)]
#[error("bad number: {0}")]
struct BadNumber(#[from] ParseIntError);

fn parse(text: &str) -> Result<i32, BadNumber> {
    Ok(text.parse::<i32>()?)
}

#[derive(Error, Debug)]
#[error("maybe io")]
struct MaybeIo {
    #[from]
    source: Option<std::io::Error>,
}

#[test]
fn question_mark_converts_through_from() {
    assert_eq!(parse("12").unwrap(), 12);
    let err = parse("x").unwrap_err();
    assert!(err.to_string().starts_with("bad number: invalid digit"));
    assert!(err.source().unwrap().is::<ParseIntError>());
}

#[test]
fn option_from_field_stores_some() {
    let err = MaybeIo::from(std::io::Error::other("gone"));
    assert_eq!(err.source.as_ref().unwrap().to_string(), "gone");
    assert_eq!(err.source().unwrap().to_string(), "gone");
}

#[derive(Error, Debug)]
enum Load {
    #[error("io: {0}")]
    Io(#[from] std::io::Error),
    #[error("parse: {source}")]
    Parse {
        #[from]
        source: ParseIntError,
    },
    #[error("utf8")]
    Utf8(#[from] std::str::Utf8Error),
    #[error("format")]
    Format(#[source] std::fmt::Error),
}

fn load(bytes: &[u8]) -> Result<i32, Load> {
    if bytes.is_empty() {
        Err(std::io::Error::new(
            std::io::ErrorKind::UnexpectedEof,
            "empty",
        ))?;
    }
    let text = std::str::from_utf8(bytes)?;
    Ok(text.parse()?)
}

#[test]
fn enum_from_variants_pick_by_type() {
    assert_eq!(load(b"7").unwrap(), 7);
    assert!(matches!(load(b""), Err(Load::Io(e)) if e.to_string() == "empty"));
    assert!(matches!(load(b"\xff"), Err(Load::Utf8(_))));
    let parse = load(b"z").unwrap_err();
    assert!(matches!(parse, Load::Parse { .. }));
    assert!(parse.source().unwrap().is::<ParseIntError>());
    // A `#[source]` without `#[from]` gets no conversion; the variant is still built by hand.
    assert!(Load::Format(std::fmt::Error).source().is_some());
}
