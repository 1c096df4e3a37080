//! A small settings loader whose errors are all derived. It tries a missing file, two broken
//! settings texts and a good one, and prints each error through a report, with the chain of
//! sources behind it and the place in this file where each error was converted.
//!
//!     cargo run -q -p faultwise --example demo

use faultwise::{Error, ReportRef};
use std::panic::Location;
use std::path::{Path, PathBuf};

/// Reading the file failed; `#[from]` lets `?` turn an `io::Error` into it, and the conversion
/// records in `#[location]` where that `?` stands.
#[derive(Error, Debug)]
#[error("cannot read the settings file (converted at {location})")]
pub struct ReadError {
    #[from]
    source: std::io::Error,
    #[location]
    location: &'static Location<'static>,
}

/// A line that is not `key = value`; the message names fields directly.
#[derive(Error, Debug)]
#[error("{path}:{line}: expected `key = value`, found {text:?}")]
pub struct SyntaxError {
    path: PathBuf,
    line: usize,
    text: String,
}

#[derive(Error, Debug)]
pub enum SettingsError {
    /// `source` is the source by its name alone. Built by hand, it takes its location by hand.
    #[error("cannot load {path} (converted at {location})")]
    Load {
        path: PathBuf,
        source: ReadError,
        #[location]
        location: &'static Location<'static>,
    },
    /// Shows the syntax error's own message, and its source, unchanged: a transparent variant
    /// adds nothing of its own, and so has no location either.
    #[error(transparent)]
    Syntax(#[from] SyntaxError),
    #[error("setting {key:?} must be {} (converted at {location})", .expected)]
    Invalid {
        key: String,
        expected: &'static str,
        #[source]
        cause: std::num::ParseIntError,
        #[location]
        location: &'static Location<'static>,
    },
}

#[derive(Debug)]
pub struct Settings {
    pub port: u16,
}

fn read(path: &Path) -> Result<String, ReadError> {
    Ok(std::fs::read_to_string(path)?)
}

fn load(path: &Path) -> Result<Settings, SettingsError> {
    let text = read(path).map_err(|source| SettingsError::Load {
        path: path.into(),
        source,
        location: Location::caller(),
    })?;
    parse(path, &text)
}

fn parse(path: &Path, text: &str) -> Result<Settings, SettingsError> {
    let mut port = 8080;
    for (index, line) in text.lines().enumerate() {
        let (key, value) = split_setting(path, index + 1, line)?;
        if key == "port" {
            port = value.parse().map_err(|cause| SettingsError::Invalid {
                key: key.into(),
                expected: "a number from 0 to 65535",
                cause,
                location: Location::caller(),
            })?;
        }
    }
    Ok(Settings { port })
}

fn split_setting<'t>(
    path: &Path,
    line: usize,
    text: &'t str,
) -> Result<(&'t str, &'t str), SyntaxError> {
    match text.split_once('=') {
        Some((key, value)) => Ok((key.trim(), value.trim())),
        None => Err(SyntaxError {
            path: path.into(),
            line,
            text: text.into(),
        }),
    }
}

fn main() {
    let missing = Path::new("/nonexistent/faultwise/demo.conf");
    let broken = Path::new("demo.conf");
    let outcomes = [
        load(missing),
        parse(broken, "name = demo\nport 80\n"),
        parse(broken, "port = eighty\n"),
        parse(broken, "port = 8443\n"),
    ];
    for outcome in &outcomes {
        match outcome {
            Ok(settings) => println!("loaded: port {}", settings.port),
            // Borrowed, as the outcomes keep their errors; `{:?}` lists the causes one a line,
            // `{}` would show them on one line.
            Err(error) => println!("error: {:?}\n", ReportRef::new(error)),
        }
    }
}
