//! `main` returns a boxed error, as most small programs do: `?` converts a derived error into it,
//! and the program prints its Debug form.
use faultwise::Error;
use std::io;

#[derive(Error, Debug)]
#[error("cannot read {path}")]
pub struct ReadError {
    path: &'static str,
    source: io::Error,
}

#[derive(Error, Debug)]
pub enum AppError {
    #[error("configuration failed")]
    Config(#[from] ReadError),
}

fn load() -> Result<String, AppError> {
    Err(ReadError {
        path: "app.toml",
        source: io::Error::from(io::ErrorKind::NotFound),
    })?
}

fn main() -> Result<(), Box<dyn std::error::Error + Send + Sync>> {
    let config = load()?;
    println!("{config}");
    Ok(())
}
