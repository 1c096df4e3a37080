use faultwise::Error;

#[derive(Error, Debug)]
#[error]
pub struct MissingFormat;
