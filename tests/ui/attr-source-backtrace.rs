use faultwise::Error;

#[derive(Error, Debug)]
#[error("x")]
pub struct SourceList {
    #[source(inner)]
    a: std::io::Error,
}

#[derive(Error, Debug)]
#[error("x")]
pub struct SourceValue {
    #[source = "a"]
    a: std::io::Error,
}

#[derive(Error, Debug)]
#[error("x")]
pub struct BacktraceList(#[backtrace[]] std::io::Error);

#[derive(Error, Debug)]
#[error("x")]
pub struct BacktraceValue(#[backtrace = 1] std::io::Error);

#[derive(Error, Debug)]
#[error("x")]
pub struct TwoSources(#[source] #[source] std::io::Error);

#[derive(Error, Debug)]
#[error("x")]
pub struct TwoBacktraces(#[backtrace] #[backtrace] std::io::Error);

#[derive(Error, Debug)]
#[error("x")]
pub struct TwoFroms(#[from] #[from] std::io::Error);
