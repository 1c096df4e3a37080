use faultwise::Error;

#[derive(Error, Debug)]
#[error("wrapped")]
pub struct Wrapped<T> {
    #[source]
    inner: T,
}

#[derive(Error, Debug)]
#[error("{t:?} and {t}")]
pub struct Shown<T> {
    t: T,
}

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Forward<T>(T);

#[derive(Debug)]
pub struct DebugOnly;

fn assert_error<E: std::error::Error>() {}

pub fn not_errors() {
    assert_error::<Wrapped<String>>();
    assert_error::<Shown<DebugOnly>>();
    assert_error::<Forward<u8>>();
}
