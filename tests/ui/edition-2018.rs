// edition: 2018
// Generated code must compile in a 2018 crate too, also inside a nested module: the only error
// here is the derive's own.
mod nested {
    use faultwise::Error;

    #[derive(Error, Debug)]
    #[error("io {0}")]
    pub struct Io(#[from] std::io::Error);

    #[derive(Error, Debug)]
    pub enum Kinds<T> {
        #[error("value {0}")]
        Value(T),
        #[error(transparent)]
        Other(Box<dyn std::error::Error + Send + Sync>),
        #[error("maybe")]
        Maybe { source: Option<std::fmt::Error> },
    }

    fn show(code: &u16, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        write!(f, "{}", code)
    }

    #[derive(Error, Debug)]
    pub enum Messages {
        /// documented {0}
        #[error(doc)]
        Documented(u8),
        #[error(fmt = show)]
        ShownWrong(String),
    }

    #[derive(Error, Debug)]
    pub enum Broken {
        #[error("a")]
        A,
        B,
    }
}

pub fn uses() -> String {
    let err: &dyn std::error::Error = &nested::Kinds::Value(1u8);
    format!("{} {}", err, nested::Io::from(std::io::Error::from_raw_os_error(2)))
}
