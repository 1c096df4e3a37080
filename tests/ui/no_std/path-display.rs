// Paths display only with the runtime's `std` feature: the error says so.
use faultwise::Error;
use std::path::PathBuf;

#[derive(Error, Debug)]
#[error("cannot read {path}")]
pub struct ReadError {
    path: PathBuf,
}
