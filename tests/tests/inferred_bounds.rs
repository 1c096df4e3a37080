//! Bounds inferred for generic fields however their types are spelled: through a declarative
//! macro's `$t:ty` fragments, exactly as for the same items written out, and behind `Rc`, which
//! is no error itself, so that the bound falls on the error it holds.
use faultwise::Error;
use std::error::Error as _;
use std::rc::Rc;

#[derive(Error, Debug)]
#[error("leaf")]
pub struct Leaf;

#[derive(Error, Debug)]
#[error("middle")]
pub struct Middle(#[source] Leaf);

macro_rules! generic_errors {
    ($t:ty, $e:ty, $list:ty, $maybe:ty, $shared:ty) => {
        #[derive(Error, Debug)]
        #[error("value {value}")]
        pub struct Shown<T> {
            value: $t,
        }

        #[derive(Error, Debug)]
        #[error("wrapped")]
        pub struct Wrapped<E> {
            #[source]
            inner: $e,
        }

        #[derive(Error, Debug)]
        #[error("items {items:?}")]
        pub struct Listed<T> {
            items: $list,
        }

        #[derive(Error, Debug)]
        #[error(transparent)]
        pub struct Forward<E>($e);

        #[derive(Error, Debug)]
        pub enum Kind<T, E> {
            #[error("value {0}")]
            Value($t),
            #[error("maybe")]
            Maybe { source: $maybe },
            #[error("from")]
            From(#[from] $shared),
            #[error(transparent)]
            Other($e),
        }
    };
}

generic_errors!(T, E, Vec<T>, Option<E>, Rc<E>);

#[derive(Error, Debug)]
#[error("shared")]
pub struct Shared<E> {
    #[source]
    inner: Rc<E>,
}

#[derive(Error, Debug)]
#[error(transparent)]
pub struct SharedForward<E>(std::rc::Rc<E>);

#[derive(Error, Debug)]
pub enum SharedKind<E> {
    #[error("maybe")]
    Maybe { source: Option<Rc<E>> },
    #[error("from")]
    From(#[from] Rc<E>),
    #[error(transparent)]
    Forward(Rc<E>),
}

#[test]
fn macro_type_fragments_get_the_bounds_written_out_types_get() {
    assert_eq!(Shown { value: 3 }.to_string(), "value 3");
    let wrapped = Wrapped { inner: Leaf };
    assert!(wrapped.source().unwrap().is::<Leaf>());
    assert_eq!(Listed { items: vec![1, 2] }.to_string(), "items [1, 2]");
    let forward = Forward(Middle(Leaf));
    assert_eq!(forward.to_string(), "middle");
    assert!(forward.source().unwrap().is::<Leaf>());

    assert_eq!(Kind::<u8, Leaf>::Value(4).to_string(), "value 4");
    let maybe = Kind::<u8, Leaf>::Maybe { source: Some(Leaf) };
    assert!(maybe.source().unwrap().is::<Leaf>());
    let from = Kind::<u8, Leaf>::from(Rc::new(Leaf));
    assert!(from.source().unwrap().is::<Leaf>());
    let other = Kind::<u8, Middle>::Other(Middle(Leaf));
    assert_eq!(other.to_string(), "middle");
    assert!(other.source().unwrap().is::<Leaf>());
}

#[test]
fn a_source_behind_rc_is_the_error_it_holds() {
    let shared = Shared {
        inner: Rc::new(Leaf),
    };
    assert!(shared.source().unwrap().is::<Leaf>());
    let forward = SharedForward(Rc::new(Middle(Leaf)));
    assert_eq!(forward.to_string(), "middle");
    assert!(forward.source().unwrap().is::<Leaf>());

    let maybe = SharedKind::Maybe {
        source: Some(Rc::new(Leaf)),
    };
    assert!(maybe.source().unwrap().is::<Leaf>());
    assert!(SharedKind::<Leaf>::Maybe { source: None }
        .source()
        .is_none());
    let from = SharedKind::from(Rc::new(Leaf));
    assert!(from.source().unwrap().is::<Leaf>());
    let forward = SharedKind::Forward(Rc::new(Middle(Leaf)));
    assert_eq!(forward.to_string(), "middle");
    assert!(forward.source().unwrap().is::<Leaf>());
}
