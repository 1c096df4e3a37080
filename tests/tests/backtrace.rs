//! Backtrace fields on any compiler, stable ones included: the derived `From` captures them, and
//! they are ordinary fields that the program reads and the display shows. Whether a captured
//! backtrace holds frames is up to `RUST_BACKTRACE`, read once per process, so the programs that
//! show it are this test executable run again with the variable set and unset.
// The checks that stand in for `provide` are generated code like any other.
#![deny(
    warnings,
    unused_qualifications,
    unused_lifetimes,
    single_use_lifetimes
)]

use faultwise::Error;
use std::backtrace::{Backtrace, BacktraceStatus};
use std::env;
use std::error::Error as _;
use std::process::Command;

#[derive(Error, Debug)]
#[error("cannot read the settings")]
struct ReadError {
    #[from]
    source: std::io::Error,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
enum LoadError {
    #[error("read failed")]
    Read(#[from] ReadError, Backtrace),
    #[error("bad number")]
    Parse {
        #[from]
        source: std::num::ParseIntError,
        #[backtrace]
        trace: Option<Backtrace>,
    },
    #[error("timed out")]
    Timeout { backtrace: Backtrace },
}

// The request to the source stays the meaning of `#[backtrace]` on it; without the request API
// it is the source like any other.
#[derive(Error, Debug)]
#[error("request failed")]
struct RequestError {
    #[source]
    #[backtrace]
    load: LoadError,
}

#[derive(Error, Debug)]
#[error("{context}")]
struct Wrapped<E: std::error::Error + 'static> {
    context: String,
    #[source]
    inner: E,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("converted")]
struct Converted<E: std::error::Error + 'static> {
    #[from]
    inner: E,
    #[backtrace]
    trace: Option<Backtrace>,
}

// Behind a pointer, as `provide` can offer it too.
#[derive(Error, Debug)]
#[error("boxed")]
struct Boxed {
    #[from]
    source: std::fmt::Error,
    #[backtrace]
    trace: Box<Backtrace>,
}

#[derive(Error, Debug)]
#[error("failed here:\n{backtrace}")]
struct Shown {
    backtrace: Backtrace,
}

fn read_settings() -> Result<String, ReadError> {
    Ok(std::fs::read_to_string("/nonexistent/faultwise/settings")?)
}

fn load() -> Result<u32, LoadError> {
    let text = read_settings()?;
    Ok(text.trim().parse()?)
}

#[test]
fn from_fills_every_backtrace_field() {
    let LoadError::Read(read, outer) = load().unwrap_err() else {
        panic!("not a read error")
    };
    // Disabled or captured as the environment says, never unsupported on this platform.
    assert_ne!(read.backtrace.status(), BacktraceStatus::Unsupported);
    assert_ne!(outer.status(), BacktraceStatus::Unsupported);
    assert!(read.source().unwrap().is::<std::io::Error>());

    let LoadError::Parse { trace, .. } = LoadError::from("x".parse::<u32>().unwrap_err()) else {
        panic!("not a parse error")
    };
    assert!(trace.is_some());
    let converted = Converted::from(std::fmt::Error);
    assert!(converted.trace.is_some());
    assert!(converted.source().unwrap().is::<std::fmt::Error>());
    assert_ne!(
        Boxed::from(std::fmt::Error).trace.status(),
        BacktraceStatus::Unsupported
    );
}

#[test]
fn backtrace_fields_are_ordinary_fields() {
    let e = Wrapped {
        context: "while loading".into(),
        inner: std::fmt::Error,
        backtrace: Backtrace::disabled(),
    };
    assert_eq!(e.to_string(), "while loading");
    assert_eq!(e.backtrace.status(), BacktraceStatus::Disabled);
    assert!(e.source().unwrap().is::<std::fmt::Error>());

    let e = RequestError {
        load: LoadError::Timeout {
            backtrace: Backtrace::disabled(),
        },
    };
    assert!(e.source().unwrap().is::<LoadError>());
    let shown = Shown {
        backtrace: Backtrace::disabled(),
    };
    assert_eq!(shown.to_string(), "failed here:\ndisabled backtrace");
}

/// Where the child runs: what its `?` captured, as its status and its text.
#[test]
#[ignore = "run by captured_backtraces_follow_rust_backtrace, in an environment it chooses"]
fn child_reports_its_backtrace() {
    let err = read_settings().unwrap_err();
    println!("status: {:?}", err.backtrace.status());
    println!("{}", err.backtrace);
}

/// This executable's one test `child_reports_its_backtrace`, with `RUST_BACKTRACE` as given.
fn child_output(rust_backtrace: Option<&str>) -> String {
    let mut child = Command::new(env::current_exe().unwrap());
    child.args([
        "--exact",
        "child_reports_its_backtrace",
        "--ignored",
        "--nocapture",
        "--test-threads=1",
    ]);
    child.env_remove("RUST_LIB_BACKTRACE");
    match rust_backtrace {
        Some(value) => child.env("RUST_BACKTRACE", value),
        None => child.env_remove("RUST_BACKTRACE"),
    };
    let output = child.output().unwrap();
    assert!(output.status.success(), "{output:?}");
    String::from_utf8(output.stdout).unwrap()
}

#[test]
fn captured_backtraces_follow_rust_backtrace() {
    let enabled = child_output(Some("1"));
    assert!(enabled.contains("status: Captured"), "{enabled}");
    // The frames start where `?` converted the error.
    assert!(enabled.contains("read_settings"), "{enabled}");

    for disabled in [child_output(None), child_output(Some("0"))] {
        assert!(disabled.contains("status: Disabled"), "{disabled}");
        assert!(!disabled.contains("read_settings"), "{disabled}");
    }
}
