use faultwise::Error;
use std::fmt;

fn show(code: &u16, f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "code {}", code)
}

#[derive(Error, Debug)]
#[error(fmt)]
pub struct NoPath(u16);

#[derive(Error, Debug)]
#[error(fmt = )]
pub struct EmptyPath(u16);

#[derive(Error, Debug)]
#[error(fmt = "show")]
pub struct StringPath(u16);

#[derive(Error, Debug)]
#[error(fmt = show, extra)]
pub struct AfterPath(u16);

#[derive(Error, Debug)]
#[error(fmt = show)]
#[error("code {0}")]
pub struct FunctionAndFormat(u16);

#[derive(Error, Debug)]
#[error(fmt = show)]
#[error(transparent)]
pub struct FunctionAndTransparent(u16);

#[derive(Error, Debug)]
#[error(fmt = show)]
#[error(fmt = show)]
pub struct TwoFunctions(u16);

#[derive(Error, Debug)]
#[error(fmt = show)]
pub enum OnEnum {
    Code(u16),
}

#[derive(Error, Debug)]
#[error("x")]
pub struct OnField(#[error(fmt = show)] u16);

#[derive(Error, Debug)]
#[error(fmt = show)]
pub struct WrongArity(u16, String);

#[derive(Error, Debug)]
pub enum WrongType {
    #[error(fmt = show)]
    Text(String),
}

fn main() {}
