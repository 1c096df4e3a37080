use faultwise::Error;

#[derive(Error, Debug)]
#[error = "x"]
pub struct NameValue;

#[derive(Error, Debug)]
#[error()]
pub struct Empty;

#[derive(Error, Debug)]
#[error{}]
pub struct EmptyBraces;

#[derive(Error, Debug)]
#[error(5)]
pub struct NotString;

#[derive(Error, Debug)]
#[error((nested))]
pub struct Group;

#[derive(Error, Debug)]
#[error(b"bytes")]
pub struct ByteString;

#[derive(Error, Debug)]
#[error(r#transparent)]
pub struct RawKeyword(std::io::Error);

#[derive(Error, Debug)]
#[error(transparent)]
#[error(transparent)]
pub struct TwoTransparent(std::io::Error);

#[derive(Error, Debug)]
#[error("a")]
#[error("b")]
pub struct TwoDisplays;

#[derive(Error, Debug)]
#[error(transparent, extra)]
pub struct AfterTransparent(std::io::Error);
