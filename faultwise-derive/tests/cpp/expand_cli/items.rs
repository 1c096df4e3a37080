//! Derive items at several depths, for the expander's check.
use faultwise::Error;

#[derive(Debug)]
struct Skipped;

/// Doc comments stay with the item.
#[derive(Debug, Error)]
#[error("outer {0}")]
pub struct Outer(u32);

mod nested {
    #[derive(faultwise::Error, Debug)]
    #[error("inner")]
    pub struct Inner<const N: usize>
    where
        Wrapper<{ N }>: Sized,
    {
        value: u8,
    }
}

fn body() {
    #[derive(::faultwise::Error)]
    #[error("in a function")]
    enum InFn {
        A,
    }
}

#[derive(Error)]
#[error("a union")]
union NotAnError {
    code: u32,
}
