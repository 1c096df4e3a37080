use faultwise::Error;

#[derive(Error, Debug)]
#[faultwise]
#[error("x")]
pub struct Bare;

#[derive(Error, Debug)]
#[faultwise = "faultwise"]
#[error("x")]
pub struct NameValue;

#[derive(Error, Debug)]
#[faultwise()]
#[error("x")]
pub struct Empty;

#[derive(Error, Debug)]
#[faultwise(krate = faultwise)]
#[error("x")]
pub struct UnknownKey;

#[derive(Error, Debug)]
#[faultwise(crate)]
#[error("x")]
pub struct NoValue;

#[derive(Error, Debug)]
#[faultwise(crate = )]
#[error("x")]
pub struct NoPath;

#[derive(Error, Debug)]
#[faultwise(crate = "faultwise")]
#[error("x")]
pub struct Quoted;

#[derive(Error, Debug)]
#[faultwise(crate = faultwise::<u8>)]
#[error("x")]
pub struct Generic;

#[derive(Error, Debug)]
#[faultwise(crate = faultwise extra)]
#[error("x")]
pub struct Extra;

#[derive(Error, Debug)]
#[faultwise(crate = faultwise)]
#[faultwise(crate = faultwise)]
#[error("x")]
pub struct Twice;

// The stubs stand in for the impls, so using the type as an error draws nothing more.
pub fn as_error(e: &Twice) -> &dyn std::error::Error {
    e
}
