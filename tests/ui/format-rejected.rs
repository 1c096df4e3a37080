use faultwise::Error;

#[derive(Error, Debug)]
#[error("unclosed {")]
pub struct Unclosed;

#[derive(Error, Debug)]
#[error("{value")]
pub struct UnclosedName {
    value: u8,
}

#[derive(Error, Debug)]
#[error("{0}")]
pub struct NoSuchPosition {
    value: u8,
}

#[derive(Error, Debug)]
#[error("{:?}")]
pub struct MissingArgument;

#[derive(Error, Debug)]
#[error("{r#}")]
pub struct EmptyRaw;

#[derive(Error, Debug)]
#[error("{}", 1 2)]
pub struct NotAnExpression;

#[derive(Error, Debug)]
#[error("{missing}")]
pub struct UnknownName;

// The compiler points at the name inside the string and suggests the field.
#[derive(Error, Debug)]
#[error("cannot open {paht}")]
pub struct Misspelt {
    path: String,
}
