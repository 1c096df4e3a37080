use faultwise::Error;

#[derive(Error, Debug)]
#[error("x")]
#[from]
pub struct FromOnStruct(std::io::Error);

#[derive(Error, Debug)]
#[source]
#[error("x")]
pub struct SourceOnStruct {
    inner: std::io::Error,
}

#[derive(Error, Debug)]
#[backtrace]
pub enum BacktraceOnEnum {
    #[error("x")]
    A,
}

#[derive(Error, Debug)]
pub enum SourceOnVariant {
    #[error("x")]
    #[source]
    A(std::io::Error),
}

#[derive(Error, Debug)]
#[error(transparent)]
#[error("both")]
pub struct TransparentAndDisplay(std::io::Error);

#[derive(Error, Debug)]
#[error("x")]
pub struct DisplayOnField {
    #[error("field")]
    inner: std::io::Error,
}

#[derive(Error, Debug)]
pub enum TransparentOnField {
    #[error("x")]
    A(#[error(transparent)] std::io::Error),
}

#[derive(Error, Debug)]
pub enum CratePathOnVariant {
    #[error("x")]
    #[faultwise(crate = faultwise)]
    A,
}

#[derive(Error, Debug)]
#[error("x")]
pub struct CratePathOnField {
    #[faultwise(crate = faultwise)]
    inner: std::io::Error,
}
