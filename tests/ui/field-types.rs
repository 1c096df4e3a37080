// Fields whose types cannot do what the derive asks of them: each error names the user's type
// and what it lacks, at the user's tokens, and nothing of the runtime's own traits.
use faultwise::Error;

#[derive(Error, Debug)]
#[error("x")]
pub struct StringSource {
    #[source]
    cause: String,
}

#[derive(Error, Debug)]
#[error(transparent)]
pub struct TransparentString(String);

#[derive(Error, Debug)]
pub enum Sources {
    #[error("named")]
    Named { source: Vec<u8> },
    #[error("optional")]
    Optional(#[source] Option<&'static str>),
}

#[derive(Error, Debug)]
#[error("{0}")]
pub struct Bytes(Vec<u8>);

#[derive(Error, Debug)]
pub enum Shown {
    #[error("{bytes}")]
    Named { bytes: Vec<u8> },
}

// Paths are seen through only behind the standard pointers: a type of the user's that derefs to
// a path has no `Display`.
#[derive(Debug)]
pub struct Relative(std::path::PathBuf);

impl std::ops::Deref for Relative {
    type Target = std::path::Path;
    fn deref(&self) -> &std::path::Path {
        &self.0
    }
}

#[derive(Error, Debug)]
pub enum Through {
    #[error("{0}")]
    Relative(Relative),
}
