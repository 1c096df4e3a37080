// Misused `#[location]`: each item gets its one message, where the mistake is, and the stubs.
use faultwise::Error;
use std::panic::Location;

#[derive(Error, Debug)]
#[error("x")]
pub struct WithArguments(#[location(caller)] &'static Location<'static>);

#[derive(Error, Debug)]
#[error("x")]
pub struct WithValue(#[location = "here"] &'static Location<'static>);

#[derive(Error, Debug)]
#[error("x")]
pub struct TwiceOnAField(#[location] #[location] &'static Location<'static>);

#[derive(Error, Debug)]
#[error("x")]
pub struct TwoFields {
    #[location]
    first: &'static Location<'static>,
    #[location]
    second: &'static Location<'static>,
}

#[derive(Error, Debug)]
#[error("x")]
#[location]
pub struct OnTheStruct {
    location: &'static Location<'static>,
}

#[derive(Error, Debug)]
pub enum OnAVariant {
    #[error("x")]
    #[location]
    A { location: &'static Location<'static> },
}

#[derive(Error, Debug)]
#[error("x")]
pub struct WithSource(#[source] #[location] &'static Location<'static>);

#[derive(Error, Debug)]
#[error("x")]
pub struct WithFrom(#[location] #[from] &'static Location<'static>);

#[derive(Error, Debug)]
#[error("x")]
pub struct WithBacktrace(#[backtrace] #[location] &'static Location<'static>);

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Transparent(#[from] std::io::Error, #[location] &'static Location<'static>);

#[derive(Error, Debug)]
#[error(transparent)]
pub enum TransparentVariant {
    Io(#[from] std::io::Error, #[location] &'static Location<'static>),
}

#[derive(Error, Debug)]
pub enum NotALocation {
    #[error("x")]
    Text(#[location] &'static str),
}

#[derive(Error, Debug)]
#[error("x")]
pub struct Mutable(#[location] &'static mut Location<'static>);

// Without its attribute a location is an ordinary field, which a From impl cannot fill.
#[derive(Error, Debug)]
#[error("x")]
pub struct Unmarked {
    #[from]
    source: std::io::Error,
    location: &'static Location<'static>,
}

#[derive(Error, Debug)]
pub enum UnmarkedVariant {
    #[error("x")]
    Io(#[from] std::io::Error, &'static std::panic::Location<'static>),
}
