use faultwise::Error;

// Generated code names `std::error::Error` and the other standard items without a leading
// `::`, so a module named `std` where the derive expands takes their place.
mod std {}

#[derive(Error, Debug)]
#[error("x")]
pub struct BesideStd;
