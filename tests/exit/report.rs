//! `main` returns a report: the error that reaches it is printed with its causes, and the
//! program fails.

use faultwise::{Error, Report};
use std::num::ParseIntError;

#[derive(Error, Debug)]
#[error("cannot start the server")]
struct StartError(#[from] ConfigError);

#[derive(Error, Debug)]
#[error("invalid port {text:?}")]
struct ConfigError {
    text: String,
    source: ParseIntError,
}

fn port(text: &str) -> Result<u16, ConfigError> {
    text.parse().map_err(|source| ConfigError {
        text: text.into(),
        source,
    })
}

fn start(setting: &str) -> Result<u16, StartError> {
    Ok(port(setting)?)
}

fn main() -> Result<(), Report> {
    println!("starting");
    let port = start("eighty")?;
    println!("listening on {port}");
    Ok(())
}
