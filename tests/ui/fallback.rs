use faultwise::Error;

// Only the derive's own error is reported: the stubs keep the uses below compiling.
#[derive(Error, Debug)]
#[error(transparent)]
pub struct Broken(std::io::Error, u8);

pub fn describe(err: &Broken) -> String {
    let dynamic: &dyn std::error::Error = err;
    format!("{} / {} / {:?}", dynamic, err, dynamic.source().is_none())
}

#[derive(Error, Debug)]
pub enum GenericBroken<T>
where
    T: Clone,
{
    #[error("x")]
    #[source]
    A(T),
}

pub fn describe_generic<T: Clone + std::fmt::Debug + 'static>(err: &GenericBroken<T>) -> String {
    let dynamic: &dyn std::error::Error = err;
    format!("{}", dynamic)
}
