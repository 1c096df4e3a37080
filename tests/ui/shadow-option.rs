use faultwise::Error;

// Any type whose last path segment is `Option<T>` counts as the core `Option`, also the user's
// own type of that name: its source is unwrapped with `as_ref()?`.
#[derive(Debug)]
pub struct Option<T>(T);

#[derive(Error, Debug)]
#[error("x")]
pub struct OwnOptionSource {
    source: Option<std::io::Error>,
}

