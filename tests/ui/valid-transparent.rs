use faultwise::Error;

#[derive(Error, Debug)]
#[error(transparent)]
pub struct TwoFields(std::io::Error, u8);

#[derive(Error, Debug)]
#[error(transparent)]
pub struct NoFields;

#[derive(Error, Debug)]
#[error(transparent)]
pub struct WithSource {
    #[source]
    inner: std::io::Error,
}

#[derive(Error, Debug)]
pub enum VariantTwoFields {
    #[error(transparent)]
    A { first: std::io::Error, second: u8 },
}

#[derive(Error, Debug)]
pub enum VariantWithSource {
    #[error(transparent)]
    A(#[source] std::io::Error),
}

// The enum's transparent reaches the unit variant, which has nothing to forward to.
#[derive(Error, Debug)]
#[error(transparent)]
pub enum EnumLevel {
    A(std::io::Error),
    B,
}

// A single #[from] field is fine on a transparent variant.
#[derive(Error, Debug)]
pub enum Accepted {
    #[error(transparent)]
    A(#[from] std::io::Error),
}
