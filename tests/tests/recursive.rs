//! Generic errors that hold themselves: the impls ask nothing of a field that names the item for
//! the trait they implement (they provide it), while every other bound still applies, so each
//! instantiation can use them.
use faultwise::Error;
use std::error::Error as _;
use std::fmt;

#[derive(Error, Debug)]
pub enum Expr<T> {
    #[error("value {0}")]
    Value(T),
    #[error("in ({0})")]
    Nested(Box<Expr<T>>),
    // Debug is derived apart, so the field still needs it, and T with it.
    #[error("shown {0:?}")]
    Shown(Box<Expr<T>>),
    #[error(transparent)]
    Inner(Box<Expr<T>>),
}

#[derive(Error, Debug)]
#[error("{msg}")]
pub struct Chain<T> {
    msg: T,
    #[source]
    next: Option<Box<Chain<T>>>,
}

#[derive(Error, Debug)]
pub enum Failure<E> {
    #[error("base")]
    Base(#[source] E),
    #[error("context")]
    Context(#[source] Box<Failure<E>>),
}

#[derive(Debug)]
pub enum Either<L, R> {
    Left(L),
    Right(R),
}

impl<L: fmt::Display, R: fmt::Display> fmt::Display for Either<L, R> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Either::Left(l) => write!(f, "<{l}"),
            Either::Right(r) => write!(f, "{r}>"),
        }
    }
}

// The item named as `Self` inside another generic type.
#[derive(Error, Debug)]
pub enum Tree<T> {
    #[error("leaf {0}")]
    Leaf(T),
    #[error("branch {0}")]
    Branch(Either<T, Box<Self>>),
}

// The item through its own module, and as the source behind `Self`: a source needs `'static`,
// which `Self` holds only when `T` does.
#[derive(Error, Debug)]
pub enum Step<T> {
    #[error("value {0}")]
    Value(T),
    #[error("in ({0})")]
    Nested(Box<self::Step<T>>),
    #[error("shown {0:?}")]
    Shown(Box<Self>),
    #[error("after")]
    After(#[from] Box<Self>),
}

#[derive(Error, Debug)]
#[error("{msg}")]
pub struct Link<T> {
    msg: T,
    #[source]
    next: Option<Box<Self>>,
}

// Inside a function `self::Step` is the module's type, not the item, which the derive cannot
// tell: the field gets no Display bound, and the item states the one it needs.
fn local_step() -> String {
    #[derive(Error, Debug)]
    #[error("local {0}")]
    struct Step<T>(Box<self::Step<T>>)
    where
        self::Step<T>: fmt::Display;
    Step(Box::new(self::Step::Value(7))).to_string()
}

fn chain(err: &dyn std::error::Error) -> Vec<String> {
    let mut texts = vec![err.to_string()];
    let mut next = err.source();
    while let Some(err) = next {
        texts.push(err.to_string());
        next = err.source();
    }
    texts
}

#[test]
fn recursive_enums_display() {
    let nested = Expr::<u8>::Nested(Box::new(Expr::Nested(Box::new(Expr::Value(1)))));
    assert_eq!(nested.to_string(), "in (in (value 1))");
    let shown = Expr::Shown(Box::new(Expr::Value("x")));
    assert_eq!(shown.to_string(), r#"shown Value("x")"#);
    let inner = Expr::Inner(Box::new(Expr::Value(2u8)));
    assert_eq!(inner.to_string(), "value 2");
    assert!(inner.source().is_none());

    let tree = Tree::Branch(Either::Right(Box::new(Tree::Branch(Either::Left(3)))));
    assert_eq!(tree.to_string(), "branch branch <3>");
}

#[test]
fn recursive_sources_chain() {
    let chained = Chain {
        msg: "outer",
        next: Some(Box::new(Chain {
            msg: "inner",
            next: None,
        })),
    };
    assert_eq!(chain(&chained), ["outer", "inner"]);

    let failure = Failure::Context(Box::new(Failure::Base(std::io::Error::other("disk"))));
    assert_eq!(chain(&failure), ["context", "base", "disk"]);
}

#[test]
fn the_item_by_its_module_path_and_by_self() {
    let nested = Step::<u8>::Nested(Box::new(Step::Nested(Box::new(Step::Value(1)))));
    assert_eq!(nested.to_string(), "in (in (value 1))");
    let shown = Step::Shown(Box::new(Step::Value("x")));
    assert_eq!(shown.to_string(), r#"shown Value("x")"#);
    let after = Step::from(Box::new(Step::Value(2u8)));
    assert_eq!(chain(&after), ["after", "value 2"]);
    assert_eq!(local_step(), "local value 7");

    let linked = Link {
        msg: "outer",
        next: Some(Box::new(Link {
            msg: "inner",
            next: None,
        })),
    };
    assert_eq!(chain(&linked), ["outer", "inner"]);
}
