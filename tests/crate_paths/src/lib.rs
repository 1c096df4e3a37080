//! Errors derived where the runtime crate is not `faultwise`: `fw` is a renamed dependency on
//! it, and `facade` re-exports it. Without `#[faultwise(crate = ...)]` the generated imports
//! would name `faultwise`, which this crate does not have.

use std::path::PathBuf;

// Each type imports from the runtime: a source, or a field shown through the display helper.

#[derive(fw::Error, Debug)]
#[faultwise(crate = fw)]
#[error("cannot read {path}")]
pub struct ReadError {
    pub path: PathBuf,
    #[source]
    pub cause: std::io::Error,
}

#[derive(fw::Error, Debug)]
#[faultwise(crate = ::fw)]
pub enum LoadError {
    #[error("read failed")]
    Read(#[from] ReadError),
    #[error("nothing at {0}")]
    Missing(PathBuf),
    #[error(transparent)]
    Other(#[from] Box<dyn std::error::Error + Send + Sync>),
}

#[derive(facade::errors::Error, Debug)]
#[faultwise(crate = facade::errors)]
#[error("task {name} failed")]
pub struct TaskError<E> {
    pub name: String,
    pub source: Option<E>,
}

// A path handed on by a declarative macro, as `$krate:path` does.
macro_rules! error_through {
    ($krate:path) => {
        #[derive(fw::Error, Debug)]
        #[faultwise(crate = $krate)]
        #[error("bad file {0}")]
        pub struct BadFile(pub PathBuf);
    };
}

error_through!(::facade::errors);

facade::wrapping_error!(ParseError, "not a number", std::num::ParseIntError);

#[cfg(test)]
mod tests {
    use super::*;
    use std::error::Error as _;
    use std::io;

    #[test]
    fn renamed_dependency() {
        let read = ReadError {
            path: "/etc/app.conf".into(),
            cause: io::ErrorKind::NotFound.into(),
        };
        assert_eq!(read.to_string(), "cannot read /etc/app.conf");
        assert!(read.source().unwrap().is::<io::Error>());

        let load = LoadError::from(read);
        assert_eq!(load.to_string(), "read failed");
        assert!(load.source().unwrap().is::<ReadError>());
        let missing = LoadError::Missing("/srv".into());
        assert_eq!(missing.to_string(), "nothing at /srv");
        assert!(missing.source().is_none());
        let other = LoadError::from(Box::<dyn std::error::Error + Send + Sync>::from(
            "disk full",
        ));
        assert_eq!(other.to_string(), "disk full");
    }

    #[test]
    fn facade_and_macros() {
        let task = TaskError {
            name: "sync".into(),
            source: Some(BadFile("a.txt".into())),
        };
        assert_eq!(task.to_string(), "task sync failed");
        assert_eq!(task.source().unwrap().to_string(), "bad file a.txt");
        let idle = TaskError::<BadFile> {
            name: "idle".into(),
            source: None,
        };
        assert!(idle.source().is_none());

        let parse = ParseError::from("x".parse::<u8>().unwrap_err());
        assert_eq!(parse.to_string(), "not a number");
        assert!(parse.source().unwrap().is::<std::num::ParseIntError>());
    }
}
