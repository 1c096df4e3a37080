//! The no_std library's errors at work, from a std crate in the same build: the traits that the
//! derive names through `::core::error` are std's.

use faultwise_no_std::{
    describe, parse, setting, value, ConfigError, Context, EncodingError, Opaque,
};
use std::error::Error as _;

#[test]
fn display_sources_and_from() {
    assert_eq!(parse(1, b"port=80").unwrap(), ("port", 80));

    let e = parse(3, b"port=x").unwrap_err();
    assert_eq!(e.to_string(), "line 3");
    let field = e.source().unwrap();
    assert_eq!(
        field.to_string(),
        "key \"value\": invalid digit found in string"
    );
    assert!(field.source().unwrap().is::<core::num::ParseIntError>());

    let e = parse(1, b"\xff").unwrap_err();
    assert!(matches!(e, ConfigError::Encoding(_)));
    assert_eq!(e.to_string(), "not UTF-8");
    assert!(e.source().unwrap().is::<core::str::Utf8Error>());
    assert!(
        EncodingError::from(std::str::from_utf8(b"\xff").unwrap_err())
            .source()
            .is_some()
    );

    assert_eq!(parse(1, b"port").unwrap_err().to_string(), "no value for =");
    let rejected = ConfigError::Rejected("read-only".into());
    assert_eq!(rejected.source().unwrap().to_string(), "read-only");
    assert!(ConfigError::Cancelled { source: None }.source().is_none());
}

#[test]
fn generic_errors() {
    let io = std::io::Error::from(std::io::ErrorKind::TimedOut);
    let e = Context {
        context: "sync",
        inner: io,
    };
    assert_eq!(e.to_string(), "sync: timed out");
    assert!(e.source().unwrap().is::<std::io::Error>());

    let opaque = Opaque::from(e);
    assert_eq!(opaque.to_string(), "sync: timed out");
    assert!(opaque.source().unwrap().is::<std::io::Error>());
}

// Derived here, in a std crate, the code names `::core::error` as well.
#[derive(faultwise::Error, Debug)]
#[error("request failed: {0}")]
struct RequestError(#[from] std::io::Error);

#[test]
fn derived_in_a_std_crate() {
    let e = RequestError::from(std::io::Error::other("reset"));
    assert_eq!(e.to_string(), "request failed: reset");
    assert!(e.source().unwrap().is::<std::io::Error>());
}

#[test]
fn locations_of_conversions() {
    let e = value("x").unwrap_err();
    assert!(e.location.file().ends_with("src/lib.rs"));
    assert!(e.to_string().starts_with("bad value at "));
    assert!(e.source().unwrap().is::<core::num::ParseIntError>());
}

#[test]
fn reports() {
    assert_eq!(setting(1, b"port=80").unwrap(), 80);
    let report = setting(1, b"\xff").unwrap_err();
    assert_eq!(
        report.to_string(),
        "not UTF-8: invalid utf-8 sequence of 1 bytes from index 0"
    );
    let lines = "not UTF-8\n\nCaused by:\n    invalid utf-8 sequence of 1 bytes from index 0";
    assert_eq!(format!("{report:?}"), lines);
    let error = report.downcast::<ConfigError>().unwrap();
    assert_eq!(describe(&error), lines);
    assert_eq!(describe(&parse(1, b"port").unwrap_err()), "no value for =");
}
