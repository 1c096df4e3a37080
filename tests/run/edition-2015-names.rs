// edition: 2015
// `async`, `await`, `try` and `dyn` are names in 2015: modules, types and traits may be called
// so, and an error type that uses them in its fields, bounds and sources derives like any other.
// `dyn` before a bound is still a trait object.
extern crate faultwise;

use std::error::Error as StdError;
use std::fmt;

mod async {
    #[derive(Debug)]
    pub struct Task(pub u8);

    impl ::std::fmt::Display for Task {
        fn fmt(&self, f: &mut ::std::fmt::Formatter) -> ::std::fmt::Result {
            write!(f, "task {}", self.0)
        }
    }
}

mod try {
    pub trait Attempt: ::std::fmt::Display + ::std::fmt::Debug {}

    impl Attempt for u16 {}

    #[derive(Debug, faultwise::Error)]
    #[error("attempt failed")]
    pub struct Failed;
}

#[allow(non_camel_case_types)]
#[derive(Debug)]
pub struct await;

#[allow(non_camel_case_types)]
#[derive(Debug)]
pub struct dyn(u8);

impl fmt::Display for await {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("await")
    }
}

impl fmt::Display for dyn {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "dyn {}", self.0)
    }
}

#[derive(faultwise::Error, Debug)]
#[error("{0} waits for {1}")]
struct Waiting(async::Task, await);

#[derive(faultwise::Error, Debug)]
enum Named<T>
where
    T: try::Attempt,
{
    #[error("tried {0}")]
    Tried(T),
    #[error("{0} and {1:?}")]
    Dyn(dyn, Box<dyn>),
    #[error("{0}")]
    Task(async::Task),
    #[error("from {0}")]
    Failed(#[from] try::Failed),
    #[error("boxed")]
    Boxed(#[source] Box<dyn StdError + Send + Sync>),
}

#[derive(faultwise::Error, Debug)]
#[error("bounded {0}")]
struct Bounded<T: try::Attempt>(T);

fn main() {
    assert_eq!(
        Waiting(async::Task(1), await).to_string(),
        "task 1 waits for await"
    );

    let tried: Named<u16> = Named::Tried(7);
    assert_eq!(tried.to_string(), "tried 7");
    let words: Named<u16> = Named::Dyn(dyn(2), Box::new(dyn(3)));
    assert_eq!(words.to_string(), "dyn 2 and dyn(3)");
    let task: Named<u16> = Named::Task(async::Task(4));
    assert_eq!(task.to_string(), "task 4");
    assert!(task.source().is_none());
    let failed: Named<u16> = try::Failed.into();
    assert_eq!(failed.to_string(), "from attempt failed");
    assert_eq!(failed.source().unwrap().to_string(), "attempt failed");
    let boxed: Named<u16> = Named::Boxed(Box::new(try::Failed));
    assert_eq!(boxed.source().unwrap().to_string(), "attempt failed");

    assert_eq!(Bounded(5u16).to_string(), "bounded 5");
}
