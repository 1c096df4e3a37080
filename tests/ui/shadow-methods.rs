use faultwise::Error;

// Generated code calls the runtime's helper methods through anonymous trait imports: a trait of
// the user's in scope with methods of the same names, implemented for every type, makes those
// calls ambiguous, or takes the source's view, whose result is then no error.
pub trait Helpers {
    fn as_dyn_error(&self) -> &Self {
        self
    }
    fn as_display(&self) -> &Self {
        self
    }
}

impl<T: ?Sized> Helpers for T {}

#[derive(Error, Debug)]
#[error("{0}")]
pub struct Ambiguous(#[source] std::io::Error);
