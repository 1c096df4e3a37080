use faultwise::Error;

#[derive(Error, Debug)]
pub enum MissingDisplay {
    #[error("has one")]
    A,
    B {
        code: u8,
    },
}

#[derive(Error, Debug)]
pub enum SameFromType {
    #[error("a")]
    A(#[from] std::io::Error),
    #[error("b")]
    B {
        #[from]
        source: std::io::Error,
    },
}

// The same tokens, spaced differently: `>>` is one joint `>` and another.
#[derive(Error, Debug)]
pub enum SpacedDifferently {
    #[error("a")]
    A(#[from] std::sync::PoisonError<Vec<u8>>),
    #[error("b")]
    B(#[from] std::sync::PoisonError<Vec<u8> >),
}

// Written differently, so taken as different types: the compiler reports the overlap.
#[derive(Error, Debug)]
pub enum SpelledDifferently {
    #[error("a")]
    A(#[from] std::io::Error),
    #[error("b")]
    B(#[from] ::std::io::Error),
}

// No variant has a display: no Display impl is derived, and none is demanded.
#[derive(Error, Debug)]
pub enum NoDisplayAtAll {
    A(#[source] std::io::Error),
    B,
}

impl std::fmt::Display for NoDisplayAtAll {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("handwritten")
    }
}
