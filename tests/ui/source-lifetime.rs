// A trait object that may borrow is no source, as `source` returns a `'static` one: the error
// points at the field's type, where the object's lifetime is written or defaulted.
use faultwise::Error;

#[derive(Error, Debug)]
#[error("boxed")]
pub struct Boxed<'a> {
    #[source]
    inner: Box<dyn std::error::Error + 'a>,
}

#[derive(Error, Debug)]
pub enum Converted<'a> {
    #[error("converted")]
    From(#[from] Box<dyn std::error::Error + Send + Sync + 'a>),
}

// `&'a dyn Error` is `&'a (dyn Error + 'a)`; `&'a (dyn Error + 'static)` is a source.
#[derive(Error, Debug)]
pub enum Borrowed<'a> {
    #[error("borrowed")]
    Object { source: &'a dyn std::error::Error },
    #[error("static")]
    Static { source: &'a (dyn std::error::Error + 'static) },
    #[error(transparent)]
    Forwarded(&'a dyn std::error::Error),
}
